// quavrel: the desktop program. Creates the application, the main window (which creates
// the scan and progress windows), and runs until the main window closes.
#include <QApplication>
#include <QStringList>

#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quavrel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quavrel"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QStringLiteral(QUAVREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quavrel"));
    // The main window decides when the program ends: an unattended run shows only the
    // progress window, whose closing must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();  // the program itself

    quavrel::Tmainform window;
    window.Run(arguments);
    return QApplication::exec();
}
