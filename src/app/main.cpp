// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel: the desktop program. Creates the application, the main window (which creates
// the scan and progress windows), and runs until the main window closes.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_identity.h"
#include "base/licence_notice.h"
#include "app/app_translations.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "app/program_help.h"
#include "app/single_instance.h"

int main(int argc, char** argv) {
    // --help and --version need no display: answered before the application connects to one.
    if (const auto text = quavrel::InformationAsked(std::vector<std::string>(argv + (argc > 0), argv + argc))) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // An unattended run on a machine without a display (a server, a container, a cron job)
    // needs no screen: it runs on Qt's offscreen platform unless a platform was chosen.
    if (argc > 1 && qstricmp(argv[1], "/AUTOMATE") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quavrel::SetApplicationIdentity();
    quavrel::InstallTranslations(QLocale::system());
    // The main window decides when the program ends: an unattended run shows only the
    // progress window, whose closing must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();  // the program itself

    // One window per user and display: a later start hands its files to the running window
    // and ends. An unattended run works on its own (its exit code reports its batch).
    quavrel::SingleInstance instance;
    const bool automated = !arguments.isEmpty() && arguments.first().compare(QStringLiteral("/AUTOMATE"), Qt::CaseInsensitive) == 0;
    // Nobody watches an unattended run: its messages go to stderr too and its boxes close
    // by themselves.
    quavrel::SetUnattended(automated);
    quavrel::Tmainform::Options options;
    if (!automated) {
        const QStringList paths = quavrel::AbsolutePaths(arguments);
        if (instance.handOver(paths)) return 0;
        if (!instance.listen()) {
            // Another window took the name just now: hand over to it, or run beside it
            // without saving over its settings.
            if (instance.handOver(paths)) return 0;
            options.saveChangedOnly = true;
        }
    }
    quavrel::Tmainform window(options);
    QObject::connect(&instance, &quavrel::SingleInstance::pathsReceived, &window, &quavrel::Tmainform::HandedOver);
    window.Run(arguments);
    return QApplication::exec();
}
