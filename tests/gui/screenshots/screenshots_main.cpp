// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the desktop program's windows to PNG files: the main window with a filled list,
// every settings page, the progress window and the scan dialog. Run by scripts/screenshots
// under Xvfb; the first argument is the output folder, the second a variant: "dark" draws
// with the Fusion style and a dark palette, and every file name gets "-dark" (a scale is set
// from outside with QT_SCALE_FACTOR; "scale2" only names the files).
#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "app/app_identity.h"
#include "app/app_state.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "app/progress_form.h"
#include "app/wait_form.h"
#include "gui_test_support.h"
#include "app/settings/settings_form.h"

using namespace quavrel;

namespace {

// Set once in main before the first Save and then added to each file name, with its leading
// hyphen.
QString suffix;  // "-dark", "-scale2" or empty

// Shows the widget and writes it as a PNG, for example "main-window" with suffix "-dark" becomes
// "main-window-dark.png". The folder must exist already, since saving a pixmap does not create it.
// A failure is printed and returned, and the caller goes on with the next window.
bool Save(QWidget& w, const QString& folder, const QString& name) {
    w.show();
    // Runs the event loop for a moment, so that layout and the first paint are done before the
    // widget is grabbed.
    QTest::qWait(150);
    const QString file = folder + u'/' + name + suffix + QStringLiteral(".png");
    const bool ok = w.grab().save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared before the application object, so the folder is there when settings are first
    // looked up and is removed only after the application is gone.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());  // never the user's own settings
    QApplication app(argc, argv);
    SetApplicationIdentity();
    // Windows are shown and hidden one after another; closing the last visible one must not make
    // Qt quit midway.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    const QString variant = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Whatever the second argument is, it ends up in the file names. Only "dark" also changes the
    // drawing.
    if (!variant.isEmpty()) suffix = u'-' + variant;
    if (variant == QLatin1String("dark")) {
        // A dark desktop theme, as Fusion with a dark scheme draws it.
        QApplication::setStyle(QStringLiteral("Fusion"));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Base, QColor(0x1a, 0x18, 0x18));
        dark.setColor(QPalette::AlternateBase, QColor(0x2a, 0x28, 0x28));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Button, QColor(0x33, 0x30, 0x30));
        dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x36, 0x20));
        dark.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
        dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        dark.setColor(QPalette::HighlightedText, Qt::white);
        dark.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
        dark.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
        // Applied before the main window is built, so that colours chosen while widgets are
        // created already come from the dark palette.
        QApplication::setPalette(dark);
    }

    test::ScriptedDialogs dialogs;  // answers the start-up messages, if any
    QTemporaryDir music;
    const std::string font = test::SystemSoundFont();
    Tmainform::Options options;
    options.taskbarProgress = false;
    // A request to exit that comes through this hook does nothing, so the run reaches the last
    // picture.
    options.exitApplication = [](int) {};
    // Fixed values in place of whatever was loaded. The SoundFont is replaced only if the machine
    // has one, otherwise the loaded value stays. The lambda holds font by reference, which is fine
    // as both live until main returns.
    options.afterLoadConfig = [&](TConfig& cfg) {
        cfg.output = QDir::homePath().toStdString() + "/Music/Converted";
        if (!font.empty()) cfg.soundfont = font;
        cfg.codec = fmtMP3;
        cfg.col[0] = 190;
        cfg.col[1] = 60;
        cfg.col[2] = 70;
        cfg.col[3] = 95;
    };
    Tmainform window(options);
    window.resize(820, 540);

    struct Sample {
        const char* name;
        int seconds;
        const char* status;
        bool checked;
    };
    // The statuses are only texts put into the list; no file is converted here.
    const Sample samples[] = {
        {"Prelude in C.mid", 142, "Done!", false},         {"Moonlight Sonata.mid", 361, "Done!", false},
        {"Canon in D.kar", 305, "Processing...", true},    {"Gymnopedie No 1.mid", 198, "Ready", true},
        {"Fur Elise.midi", 175, "Ready", true},            {"The Entertainer.mid", 248, "Ready", true},
        {"Clair de Lune.rmi", 312, "Ready", false},        {"Maple Leaf Rag.mid", 203, "Ready", true},
        {"Air on the G String.mid", 284, "Failed!", false}, {"Sleepers Wake.mid", 231, "Ready", true},
    };
    TFileListModel& rows = *window.listModel();
    for (const Sample& s : samples) {
        const QString path = music.path() + QStringLiteral("/Classics/") + QString::fromLatin1(s.name);
        QDir().mkpath(music.path() + QStringLiteral("/Classics"));
        // Each sample becomes a real MIDI file of the given length, such as 142 seconds for the
        // first one, because the list is filled through addfile with a path on disk.
        test::WriteMidiFile(path.toStdString(), s.seconds);
        rows.addfile(path);
        // Relies on addfile having appended exactly one row. If it refused a file, the status and
        // check mark would land on the row before.
        const int r = rows.count() - 1;
        rows.setStatus(r, QString::fromLatin1(s.status));
        rows.setChecked(r, s.checked);
    }
    // Rows count from 0, so this is "Gymnopedie No 1.mid". The Rows flag extends the selection
    // from the first cell over the whole line.
    window.list()->selectionModel()->select(rows.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window.list()->setCurrentIndex(rows.index(3, 0));

    bool ok = Save(window, out, QStringLiteral("main-window"));

    Tsettingsform& settings = *window.settingsForm();
    for (int node = 0; node < Tsettingsform::NodeCount; ++node) {
        settings.showNode(node);
        // The single & evaluates its right side even when ok is already false, so one failed
        // picture does not keep the others from being written.
        ok &= Save(settings, out, QStringLiteral("settings-") +
                                      Tsettingsform::PageName(node));
    }
    settings.hide();

    TProgressForm& progress = *window.progressForm();
    // Two files at once, as on a two-core machine with the default "jobs" setting.
    progress.BatchStarted(&window, 2, 6, 1600.0);
    // The file numbers 2 and 3 are the places of these two songs in samples, and fileProgress
    // below uses the same numbers to find their rows.
    progress.fileStarted(2, QStringLiteral("Current File: ") + music.path() + QStringLiteral("/Classics/Canon in D.kar"));
    progress.fileStarted(3, QStringLiteral("Current File: ") + music.path() + QStringLiteral("/Classics/Gymnopedie No 1.mid"));
    // Added after BatchStarted, because the start of a batch empties the log.
    progress.addLog(QStringLiteral("Converted: ") + music.path() + QStringLiteral("/Classics/Prelude in C.mid"));
    progress.addLog(QStringLiteral("Conversion failed for: ") + music.path() +
                    QStringLiteral("/Classics/Air on the G String.mid: Cannot open the file: No such file or directory"));
    progress.convProgress(37, 12);
    progress.fileProgress(2, 64);
    progress.fileProgress(3, 21);
    ok &= Save(progress, out, QStringLiteral("progress-window"));
    progress.hide();

    ok &= Save(*window.waitForm(), out, QStringLiteral("scan-dialog"));
    window.waitForm()->hide();
    // The exit code is 0 only if every picture was saved, so the calling script can notice a
    // failure.
    return ok ? 0 : 1;
}
