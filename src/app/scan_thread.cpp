// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/scan_thread.h"

#include <QFile>
#include <exception>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/engine_texts.h"
#include "app/main_window.h"
#include "engine/folder_scan.h"
#include "writers/message_sink.h"

namespace quavrel {

namespace {

// The scan's messages, shown on the main thread with the main window as owner while the
// scan thread waits.
class ScanMessages : public MessageSink {
public:
    explicit ScanMessages(Tmainform& main) : main_(main) {}
    void showMessage(const std::string& caption, const std::string& text) override {
        Tmainform* main = &main_;
        const QString c = EngineText(caption), t = EngineLogLine(QFile::decodeName(text.c_str()));
        QMetaObject::invokeMethod(main, [main, c, t] { Dialogs().message(main, MsgIcon::Error, c, t); },
                                  Qt::BlockingQueuedConnection);
    }

private:
    Tmainform& main_;
};

}  // namespace

CThread::CThread(QStringList folders, bool recurse, Tmainform& mainWindow)
    : folders_(std::move(folders)), recurse_(recurse), main_(mainWindow) {}

void CThread::run() {
    std::vector<std::string> folders;
    for (const QString& f : folders_) folders.push_back(QFile::encodeName(f).toStdString());
    ScanMessages messages(main_);
    ScanPendingFolders(folders, recurse_, ScanCancelRequested,
                       [this](const std::string& found) { AddScannedFile(QFile::decodeName(found.c_str())); }, &messages,
                       &notMidi_);
}

void CThread::AddScannedFile(const QString& path) {
    // The list changes on the main thread only; a failure there is the scan's to report.
    Tmainform* main = &main_;
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        main,
        [main, path, &failure] {
            try {
                main->AddScannedFile(path);
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quavrel
