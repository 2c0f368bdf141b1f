// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/registration/registration.h"

#include <unistd.h>

#include <cstdlib>

#include "base/user_folders.h"
#include "shellext/handler/shell_texts.h"
#include "shellext/registration/entry_files.h"
#include "shellext/registration/entry_texts.h"
#include "shellext/registration/registration_error.h"
#include "shellext/registration/thunar_action_list.h"

namespace quavrel::shell {

namespace {

constexpr char kKdeFilesEntry[] = "quavrel-midi-files.desktop";
constexpr char kKdeFoldersEntry[] = "quavrel-midi-folders.desktop";
constexpr char kNemoFilesEntry[] = "quavrel-midi-files.nemo_action";
constexpr char kNemoFoldersEntry[] = "quavrel-midi-folders.nemo_action";
constexpr char kActionFilesEntry[] = "quavrel-midi-files.desktop";
constexpr char kActionFoldersEntry[] = "quavrel-midi-folders.desktop";
// Earlier versions also wrote a hidden application entry for "Open With". Its MIME types made
// it a candidate default application for folders and MIDI files, so it is no longer written;
// registering and unregistering remove one that is left.
constexpr char kFormerApplicationEntry[] = "quavrel-shell.desktop";

// Service menus in a user's folder must be executable for Dolphin to trust them.
constexpr mode_t kExecutableMode = 0755;
constexpr mode_t kPlainMode = 0644;

std::string Join(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string KnownHomeFolder() {
    std::string home = HomeFolder();
    if (home.empty()) throw RegistrationError("no home folder is known (HOME is not set)");
    return home;
}

struct FileEntry {
    std::string folder;
    std::string name;
    std::string content;
    mode_t mode;
};

std::vector<FileEntry> FileEntries(const EntryLocations& where, const std::string& shellPath) {
    std::vector<FileEntry> entries;
    if (!where.kdeServiceMenus.empty()) {
        entries.push_back({where.kdeServiceMenus, kKdeFilesEntry, KdeServiceMenu(EntryKind::MidiFiles, shellPath), kExecutableMode});
        entries.push_back({where.kdeServiceMenus, kKdeFoldersEntry, KdeServiceMenu(EntryKind::Folders, shellPath), kExecutableMode});
    }
    if (!where.nautilusScripts.empty()) {
        entries.push_back({where.nautilusScripts, kFileItemText, NautilusScript(shellPath), kExecutableMode});
    }
    if (!where.nemoActions.empty()) {
        entries.push_back({where.nemoActions, kNemoFilesEntry, NemoAction(EntryKind::MidiFiles, shellPath), kPlainMode});
        entries.push_back({where.nemoActions, kNemoFoldersEntry, NemoAction(EntryKind::Folders, shellPath), kPlainMode});
    }
    if (!where.fileManagerActions.empty()) {
        entries.push_back({where.fileManagerActions, kActionFilesEntry, FileManagerAction(EntryKind::MidiFiles, shellPath), kPlainMode});
        entries.push_back({where.fileManagerActions, kActionFoldersEntry, FileManagerAction(EntryKind::Folders, shellPath), kPlainMode});
    }
    return entries;
}

// The list to add our actions to when the user has none yet: the first readable, valid default.
std::string ThunarStartingList(const EntryLocations& where) {
    for (const std::string& candidate : where.thunarDefaults) {
        try {
            bool exists = false;
            const std::string text = ReadEntryFile(candidate, &exists);
            if (!exists) continue;
            ScanThunarActionList(text, candidate);
            return text;
        } catch (const RegistrationError&) {
            // A default we cannot use is simply not a starting point.
        }
    }
    return "";
}

void RegisterThunar(const EntryLocations& where, const std::string& shellPath) {
    const std::string ours = ThunarAction(EntryKind::MidiFiles, shellPath) + ThunarAction(EntryKind::Folders, shellPath);
    bool exists = false;
    const std::string current = ReadEntryFile(where.thunarActions, &exists);
    // An empty file holds nothing to keep; Thunar would not read it either.
    const bool blank = current.find_first_not_of(" \t\r\n") == std::string::npos;
    const std::string base = exists && !blank ? current : ThunarStartingList(where);
    std::string updated;
    if (base.empty()) {
        updated = NewThunarActionList(ours);
    } else {
        const std::string cleaned = WithoutThunarActions(base, ThunarIdPrefix(), where.thunarActions);
        updated = WithThunarActionsAppended(cleaned, ours, where.thunarActions);
    }
    if (exists && updated == current) return;
    ReplaceEntryFile(where.thunarActions, updated, kPlainMode);
}

}  // namespace

EntryLocations UserEntryLocations() {
    const std::string home = KnownHomeFolder();
    const std::string data = XdgFolder("XDG_DATA_HOME", home + "/.local/share");
    const std::string config = XdgFolder("XDG_CONFIG_HOME", home + "/.config");
    EntryLocations where;
    where.kdeServiceMenus = data + "/kio/servicemenus";
    where.nautilusScripts = data + "/nautilus/scripts";
    where.nemoActions = data + "/nemo/actions";
    where.fileManagerActions = data + "/file-manager/actions";
    where.applications = data + "/applications";
    where.thunarActions = config + "/Thunar/uca.xml";
    std::string dirs = "/etc/xdg";
    if (const char* value = std::getenv("XDG_CONFIG_DIRS"); value && value[0] != '\0') dirs = value;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string folder = dirs.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') where.thunarDefaults.push_back(folder + "/Thunar/uca.xml");
        start = end + 1;
    }
    return where;
}

EntryLocations SystemEntryLocations(const std::string& prefix) {
    std::string root = prefix;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root == "/") root.clear();
    const std::string data = root + "/share";
    const std::string sysconf = root == "/usr" ? std::string("/etc") : root + "/etc";
    EntryLocations where;
    where.kdeServiceMenus = data + "/kio/servicemenus";
    where.nemoActions = data + "/nemo/actions";
    where.fileManagerActions = data + "/file-manager/actions";
    where.applications = data + "/applications";
    where.formerThunarActions = sysconf + "/xdg/Thunar/uca.xml";
    return where;
}

EntryLocations InstalledEntryLocations(const std::string& prefix) {
    const EntryLocations system = SystemEntryLocations(prefix);
    EntryLocations where;
    where.applications = system.applications;
    where.formerThunarActions = system.formerThunarActions;
    return where;
}

std::vector<PackagedEntry> PackagedEntries(const std::string& shellPath) {
    // SystemEntryLocations("") puts every folder under "/share".
    std::vector<PackagedEntry> entries;
    for (const FileEntry& entry : FileEntries(SystemEntryLocations(""), shellPath)) {
        entries.push_back({entry.folder.substr(std::string("/share/").size()) + "/" + entry.name, entry.content});
    }
    return entries;
}

namespace {

std::vector<std::string> WriteEntries(EntryLocations where, const std::string& shellPath, std::vector<std::string>& notes) {
    if (!IsWritableProgramPath(shellPath)) {
        throw RegistrationError("the program path '" + shellPath +
                                "' is not UTF-8 text without control characters, so no menu entry can hold it");
    }
    // Nemo reads the first "%" of an Exec line as its placeholder and has no escape for it.
    if (!where.nemoActions.empty() && shellPath.find('%') != std::string::npos) {
        notes.push_back("Nemo action skipped: Nemo cannot call a program whose path contains '%'");
        // An entry left from an earlier registration would call another program: take it out.
        RemoveOwnEntryFile(Join(where.nemoActions, kNemoFilesEntry));
        RemoveOwnEntryFile(Join(where.nemoActions, kNemoFoldersEntry));
        where.nemoActions.clear();
    }
    if (!where.applications.empty()) RemoveOwnEntryFile(Join(where.applications, kFormerApplicationEntry));
    std::vector<std::string> written;
    for (const FileEntry& entry : FileEntries(where, shellPath)) {
        const std::string path = Join(entry.folder, entry.name);
        WriteOwnEntryFile(path, entry.content, entry.mode);
        written.push_back(path);
    }
    if (!where.thunarActions.empty()) {
        RegisterThunar(where, shellPath);
        written.push_back(where.thunarActions);
    }
    return written;
}

}  // namespace

std::vector<std::string> RegisterEntries(const EntryLocations& where, const std::string& shellPath,
                                         std::vector<std::string>& notes) {
    try {
        return WriteEntries(where, shellPath, notes);
    } catch (const RegistrationError& error) {
        throw RegistrationError(std::string("Error creating system registry entry: ") + error.what());
    }
}

namespace {

// Takes our actions out of the Thunar list `path`; true when the file changed.
bool RemoveThunarActions(const std::string& path) {
    bool exists = false;
    const std::string current = ReadEntryFile(path, &exists);
    if (!exists) return false;
    const std::string updated = WithoutThunarActions(current, ThunarIdPrefix(), path);
    if (updated == current) return false;
    ReplaceEntryFile(path, updated, kPlainMode);
    return true;
}

}  // namespace

std::vector<std::string> UnregisterEntries(const EntryLocations& where, std::vector<std::string>& errors) {
    std::vector<std::string> removed;
    std::vector<std::string> paths;
    for (const FileEntry& entry : FileEntries(where, "")) paths.push_back(Join(entry.folder, entry.name));
    if (!where.applications.empty()) paths.push_back(Join(where.applications, kFormerApplicationEntry));
    for (const std::string& path : paths) {
        try {
            if (RemoveOwnEntryFile(path) == RemoveResult::Removed) removed.push_back(path);
        } catch (const RegistrationError& error) {
            errors.push_back(std::string("Error removing registry entry: ") + error.what());
        }
    }
    for (const std::string& list : {where.thunarActions, where.formerThunarActions}) {
        if (list.empty()) continue;
        try {
            if (RemoveThunarActions(list)) removed.push_back(list);
        } catch (const RegistrationError& error) {
            errors.push_back(std::string("Error removing registry entry: ") + error.what());
        }
    }
    return removed;
}

}  // namespace quavrel::shell
