// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts our entries into the file managers' menus and takes them out again, for the current user
// or system-wide under a prefix: a KDE Dolphin service menu, a GNOME Files script, a Nemo action,
// Thunar custom actions. None of them is an application entry with MIME types, so registering
// never makes us anyone's default program for folders or MIDI files.
#include <string>
#include <vector>

namespace quavrel::shell {

// Where the entries go. An empty member means "not in this scope".
struct EntryLocations {
    std::string kdeServiceMenus;   // folder
    std::string nautilusScripts;   // folder; GNOME Files has no system-wide scripts
    std::string nemoActions;       // folder
    std::string fileManagerActions;  // folder; Caja and PCManFM(-Qt)
    std::string applications;      // folder of the former "Open With" entry, removed when found
    std::string thunarActions;     // the uca.xml file; Thunar reads a system-wide list only while a
                                   // user has none, so it is per user only
    // A system-wide uca.xml that earlier versions added our actions to; unregistering takes
    // them out again. Nothing is written there any more.
    std::string formerThunarActions;
    // Lists Thunar falls back on while the user has none; a new user list starts from the first
    // of them, so that registering does not hide the system's actions.
    std::vector<std::string> thunarDefaults;
};

// The current user's folders: $XDG_DATA_HOME (~/.local/share), $XDG_CONFIG_HOME (~/.config),
// $XDG_CONFIG_DIRS (/etc/xdg). Throws RegistrationError when no home folder is known.
EntryLocations UserEntryLocations();
// System-wide under `prefix`: <prefix>/share/... (no Thunar list, no GNOME Files scripts); the
// former Thunar list is /etc/xdg/Thunar/uca.xml for the prefix /usr, else <prefix>/etc/xdg/...
EntryLocations SystemEntryLocations(const std::string& prefix);
// The installation's own prefix: its entries are installed with the program (and owned by its
// package), so only what earlier versions wrote there is left to clean up.
EntryLocations InstalledEntryLocations(const std::string& prefix);

// An entry installed with the program, relative to <prefix>/share, calling `shellPath`.
struct PackagedEntry {
    std::string path;  // "kio/servicemenus/quavrel-midi-files.desktop"
    std::string content;
};
// The system-wide entries, as the build installs them (the same texts `register --prefix` writes).
std::vector<PackagedEntry> PackagedEntries(const std::string& shellPath);

// Writes every entry, calling `shellPath invoke`; returns the files written or kept. Stops at the
// first failure with RegistrationError (what was written before stays). Registering again gives
// the same files. An entry that cannot call `shellPath` at all is skipped with a line in `notes`.
std::vector<std::string> RegisterEntries(const EntryLocations& where, const std::string& shellPath,
                                         std::vector<std::string>& notes);

// Removes our entries and nothing else; missing ones are no error. Returns the files removed or
// edited; failures are collected in `errors` and the rest is still done.
std::vector<std::string> UnregisterEntries(const EntryLocations& where, std::vector<std::string>& errors);

}  // namespace quavrel::shell
