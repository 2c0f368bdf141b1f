// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/folder_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "base/midi_files.h"
#include "engine/natural_order.h"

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
    Scanner(bool recurse, const std::atomic<bool>& cancel, const AddScannedFile& addFile, MessageSink* errors,
            std::atomic<int>* notMidi)
        : recurse_(recurse), cancel_(cancel), addFile_(addFile), errors_(errors), notMidi_(notMidi) {}

    void scan(std::string folder) {
        if (cancel_.load()) return;
        if (folder.empty() || folder.back() != '/') folder += '/';
        FolderId id;
        if (!IdOf(folder, id) || !entered_.insert(id).second) return;

        for (const Entry& entry : entriesOf(folder)) {
            if (cancel_.load()) return;
            if (!entry.isFolder) {
                if (IsMidiFile(entry.name))
                    add(folder + entry.name);
                else if (notMidi_)
                    ++*notMidi_;
            } else if (recurse_) {
                scan(folder + entry.name);
            }
        }
    }

private:
    struct Entry {
        std::string name;
        bool isFolder = false;
    };

    // The folder's entries in natural order by name (empty once a cancel is seen).
    std::vector<Entry> entriesOf(const std::string& folder) const {
        std::vector<Entry> entries;
        std::error_code ec;
        fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (const fs::directory_iterator end; !ec && it != end && !cancel_.load(); it.increment(ec)) {
            std::error_code typeError;
            // Follows links, like the shell's enumeration.
            entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
        }
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return NaturalLess(a.name, b.name); });
        return entries;
    }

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
    std::atomic<int>* notMidi_;
    std::set<FolderId> entered_;
};

}  // namespace

void ScanFolder(const std::string& folder, bool recurse, const std::atomic<bool>& cancel,
                const AddScannedFile& addFile, MessageSink* errors, std::atomic<int>* notMidi) {
    Scanner(recurse, cancel, addFile, errors, notMidi).scan(folder);
}

void ScanPendingFolders(const std::vector<std::string>& pendingFolders, bool recurse, const std::atomic<bool>& cancel,
                        const AddScannedFile& addFile, MessageSink* errors, std::atomic<int>* notMidi) {
    try {
        for (const auto& folder : pendingFolders) ScanFolder(folder, recurse, cancel, addFile, errors, notMidi);
    } catch (const std::exception& e) {
        if (errors) errors->showMessage("Error", e.what());
    }
}

}  // namespace quavrel
