#include "app/scan_thread.h"

#include <QFile>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/main_window.h"
#include "engine/midi_files.h"

namespace quavrel {

namespace {

// Files in the order the file system gives them; a subfolder is scanned where it is met.
void ScanFolder(const std::filesystem::path& folder, bool recurse, const std::function<void(const std::string&)>& onFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator() && !ScanCancelRequested; it.increment(ec)) {
        std::error_code kindError;
        const bool isFolder = it->is_directory(kindError);
        if (!isFolder) {
            if (IsMidiFile(it->path().filename().string())) onFile(it->path().string());
        } else if (recurse && !it->is_symlink(kindError)) {
            ScanFolder(it->path(), recurse, onFile);
        }
    }
}

}  // namespace

CThread::CThread(QStringList folders, bool recurse, Tmainform& mainWindow)
    : folders_(std::move(folders)), recurse_(recurse), main_(mainWindow) {}

void CThread::run() {
    try {
        for (const QString& folder : folders_) {
            if (ScanCancelRequested) break;
            ScanFolder(std::filesystem::path(QFile::encodeName(folder).toStdString()), recurse_,
                       [this](const std::string& found) { AddScannedFile(QFile::decodeName(found.c_str())); });
        }
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        QMetaObject::invokeMethod(&main_, [text] { ShowStandardError(text); }, Qt::BlockingQueuedConnection);
    }
}

void CThread::AddScannedFile(const QString& path) {
    Tmainform* main = &main_;
    QMetaObject::invokeMethod(main, [main, path] { main->AddScannedFile(path); }, Qt::BlockingQueuedConnection);
}

}  // namespace quavrel
