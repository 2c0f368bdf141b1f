#include "engine/folder_scan.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "engine/midi_files.h"

namespace quavrel {

namespace {

namespace fs = std::filesystem;

// A folder's identity on disk, whatever path (or link) led to it.
using FolderId = std::pair<dev_t, ino_t>;

bool IdOf(const std::string& path, FolderId& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

class Scanner {
public:
    Scanner(bool recurse, const std::atomic<bool>& cancel, const AddScannedFile& addFile, MessageSink* errors)
        : recurse_(recurse), cancel_(cancel), addFile_(addFile), errors_(errors) {}

    void scan(std::string folder) {
        if (cancel_.load()) return;
        if (folder.empty() || folder.back() != '/') folder += '/';
        FolderId id;
        if (!IdOf(folder, id) || !entered_.insert(id).second) return;

        std::error_code ec;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (const fs::directory_iterator end; !ec && it != end && !cancel_.load(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code typeError;
            if (!it->is_directory(typeError)) {  // follows links, like the shell's enumeration
                if (IsMidiFile(name)) add(folder + name);
            } else if (recurse_) {
                scan(folder + name);
            }
        }
    }

private:
    void add(const std::string& path) {
        try {
            addFile_(path);
        } catch (...) {
            if (errors_) errors_->showMessage("Error!", "Could not add file: " + path);
        }
    }

    bool recurse_;
    const std::atomic<bool>& cancel_;
    const AddScannedFile& addFile_;
    MessageSink* errors_;
    std::set<FolderId> entered_;
};

}  // namespace

void ScanFolder(const std::string& folder, bool recurse, const std::atomic<bool>& cancel,
                const AddScannedFile& addFile, MessageSink* errors) {
    Scanner(recurse, cancel, addFile, errors).scan(folder);
}

void ScanPendingFolders(const std::vector<std::string>& pendingFolders, bool recurse, const std::atomic<bool>& cancel,
                        const AddScannedFile& addFile, MessageSink* errors) {
    try {
        for (const auto& folder : pendingFolders) ScanFolder(folder, recurse, cancel, addFile, errors);
    } catch (const std::exception& e) {
        if (errors) errors->showMessage("Error", e.what());
    }
}

}  // namespace quavrel
