// SPDX-License-Identifier: GPL-3.0-or-later
// Tmainform: the command line, "/AUTOMATE", and files and folders dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/interrupt_notifier.h"
#include "app/main_window.h"
#include "app/progress_form.h"
#include "app/update/update_check.h"
#include "engine/command_line.h"

namespace quavrel {

namespace {

std::vector<std::string> Native(const QStringList& paths) {
    std::vector<std::string> out;
    for (const QString& p : paths) out.push_back(QFile::encodeName(p).toStdString());
    return out;
}

QStringList Decoded(const std::vector<std::string>& paths) {
    QStringList out;
    for (const std::string& p : paths) out << QFile::decodeName(p.c_str());
    return out;
}

QStringList LocalPaths(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

}  // namespace

void Tmainform::Run(const QStringList& arguments) {
    // SIGINT and SIGTERM (Ctrl-C, `kill`, the end of the session) come through the event
    // loop (the window listens from its creation on). The sound card's library was told to
    // leave them alone when it started. The handler raises the cancel flags at once: a MIDI
    // file being read on this thread (the batch opens its sources here) stops reading at once.
    running_ = true;
    unattendedRun_ = ParseCommandLine(Native(arguments)).automated;
    if (interrupted_) {
        // Interrupted while the window was made (a start-up message was up): nothing started.
        QTimer::singleShot(0, this, [this] { terminateAutomated(InterruptedExitCode); });
        return;
    }
    if (!previewUnavailable_.isEmpty()) {
        // Once, and without a box: an unattended run says it where its log goes.
        if (unattendedRun_) SayOnStderr(previewUnavailable_);
        else statusBar()->showMessage(previewUnavailable_);
    }
    if (!unattendedRun_) show();
    QTimer::singleShot(0, this, [this, arguments] { FormShow(arguments); });
}

void Tmainform::interrupt() {
    // Unattended: nobody can press Cancel, so an interrupt does, and no box waits for an answer.
    CloseUnattendedBoxes();
    if (!running_) {
        interrupted_ = true;
        RequestCancel();
        return;
    }
    if (unattendedRun_) interruptAutomated();
    else interruptWindow();
}

void Tmainform::FormShow(const QStringList& arguments) {
    const CommandLine given = ParseCommandLine(Native(arguments));
    beginAddTally();
    for (const std::string& file : given.files) addfile(QFile::decodeName(file.c_str()));
    for (const std::string& folder : given.folders) PendingFolders.append(QFile::decodeName(folder.c_str()));
    skippedNotMidi(Decoded(given.ignored));
    if (given.automated) {
        Automated = true;  // the window is never shown
        // Said before the batch starts (processfolder may start it); a scan says its own.
        reportAddTally();
        beginAddTally();
    }
    processfolder();
    if (!Automated) reportAddTally();
    // Last: the silent update check, only when started with nothing on the command line.
    if (StartUpCheckWanted(config_.checkupdates, arguments)) CheckUpdates(false);
}

void Tmainform::automatedNext() {
    if (interrupted_) {
        terminateAutomated(InterruptedExitCode);
    } else if (listModel()->count() > 0) {
        Convert();
    } else {
        terminateAutomated(1);
    }
}

void Tmainform::interruptAutomated() {
    interrupted_ = true;
    RequestCancel();
    PendingFolders.clear();
    // A running batch or scan ends the program when it has stopped (OnThread, onterminate).
    if (!ConversionRunning) terminateAutomated(InterruptedExitCode);
}

void Tmainform::interruptWindow() {
    interrupted_ = true;
    if (!ConversionRunning) {
        close();
        return;
    }
    // As Cancel would: the file in progress ends "Canceled" and its temporary goes; the
    // window closes (settings saved) once the batch or scan has stopped (OnThread, onterminate).
    RequestCancel();
    PendingFolders.clear();
    if (ProgressForm->isVisible()) ProgressForm->done(QDialog::Rejected);
}

void Tmainform::terminateAutomated(int exitCode) {
    // Ends at once, without the closing steps: nothing is saved. An interrupted run ends
    // with the interrupt's code, also when a box that the interrupt closed answers later.
    PendingFolders.clear();
    closed_ = true;
    exitWith(interrupted_ ? InterruptedExitCode : exitCode);
}

int Tmainform::takeIncoming(const QStringList& paths, QStringList& folders) {
    beginAddTally();
    const IncomingPaths given = SortIncomingPaths(Native(paths));
    for (const std::string& file : given.files) addfile(QFile::decodeName(file.c_str()));
    for (const std::string& folder : given.folders) folders.append(QFile::decodeName(folder.c_str()));
    skippedNotMidi(Decoded(given.ignored));
    return static_cast<int>(given.folders.size());
}

void Tmainform::WMDropFiles(const QStringList& paths) {
    takeIncoming(paths, PendingFolders);
    processfolder();
    reportAddTally();
}

void Tmainform::handOverWhileBusy(const QStringList& paths) {
    const int folders = takeIncoming(paths, foldersHandedOver_);
    const int added = tally_.added;
    QStringList notes;
    if (added > 0) notes << tr("Handed over during the conversion: %n file(s) added, waiting for the next Convert.", nullptr, added);
    if (folders > 0) notes << tr("%n folder(s) handed over: searched when the conversion has ended.", nullptr, folders);
    const QString note = notes.join(u' ');
    reportAddTally(note);
    // The progress window is in front: it says so too.
    if (!note.isEmpty() && ProgressForm->isVisible()) ProgressForm->addLog(note);
}

void Tmainform::scanFoldersHandedOver() {
    if (foldersHandedOver_.isEmpty() || Automated || closed_) return;
    PendingFolders = std::exchange(foldersHandedOver_, {});
    // After the end's own steps, outside the dialog loops that ended them.
    QTimer::singleShot(0, this, [this] {
        if (ConversionRunning || closed_) return;
        beginAddTally();
        processfolder();
        reportAddTally();
    });
}

void Tmainform::HandedOver(const QStringList& paths) {
    // The window comes to the front with the files, as if they had been dropped on it.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
    if (ConversionRunning) {
        handOverWhileBusy(paths);
        return;
    }
    WMDropFiles(paths);
}

void Tmainform::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Tmainform::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void Tmainform::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // The scan dialog is modal: run it after the drop has been answered.
    QTimer::singleShot(0, this, [this, paths] { WMDropFiles(paths); });
}

}  // namespace quavrel
