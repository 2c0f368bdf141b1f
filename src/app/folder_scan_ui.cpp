// SPDX-License-Identifier: GPL-3.0-or-later
// Tmainform: the folder scan (the "Add Folder" command, the scan thread's start and end).
#include <QDir>
#include <QFile>
#include <QTimer>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"
#include "app/scan_thread.h"
#include "app/wait_form.h"

namespace quavrel {

void Tmainform::AddFolder1Click() {
    const QString chosen = Dialogs().existingDirectory(this, tr("Select Directory"),
                                                       dialogStart(config_.recent));
    if (chosen.isEmpty()) return;
    config_.recent = QFile::encodeName(chosen).toStdString();
    beginAddTally();
    PendingFolders.append(chosen);
    processfolder();
    reportAddTally();
}

void Tmainform::processfolder() {
    if (!PendingFolders.isEmpty()) {
        if (ConversionRunning) {
            // A cancelled batch is still finishing its file: no scan beside it.
            PendingFolders.clear();
            Dialogs().message(this, MsgIcon::Warning, tr("Operation in progress"),
                              tr("Operation in progress. Please wait..."));
            return;
        }
        ConversionRunning = true;
        ScanCancelRequested = false;
        VST->listModel()->beginUpdate();  // rows found now appear in one go when the scan ends
        scanThread_ = std::make_unique<CThread>(PendingFolders, config_.recurse, *this);
        connect(scanThread_.get(), &QThread::finished, this, &Tmainform::onterminate, Qt::QueuedConnection);
        scanThread_->start();
        WaitForm->exec();
        return;
    }
    if (Automated) automatedNext();
}

void Tmainform::AddScannedFile(const QString& filePath) { addfile(filePath); }

void Tmainform::onterminate() {
    if (!scanThread_) return;
    scanThread_->wait();
    tally_.notMidi += scanThread_->notMidiFiles();
    scanThread_.reset();
    VST->listModel()->endUpdate();
    WaitForm->hide();
    WaitForm->done(QDialog::Accepted);
    PendingFolders.clear();
    ConversionRunning = false;
    emit scanFinished();
    if (interrupted_ && !Automated) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // The batch starts once the scan dialog's loop has ended, not inside it.
    if (Automated) {
        reportAddTally();  // the files the scan skipped, on stderr
        QTimer::singleShot(0, this, [this] { automatedNext(); });
        return;
    }
    scanFoldersHandedOver();
}

}  // namespace quavrel
