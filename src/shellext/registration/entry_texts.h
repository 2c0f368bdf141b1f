// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of every entry we put into the file managers. Each carries the class id, by which
// unregistering tells our entries from everyone else's. `shellPath` is the full path of the
// `quavrel-shell` executable the entries call.
#include <string>

namespace quavrel::shell {

// The two menu items: one for MIDI files, one for folders (each file manager filters by kind
// itself; `invoke` then decides on the first path as the handler always does).
enum class EntryKind { MidiFiles, Folders };

// The line every entry carries, also used to recognise our files.
std::string ClassIdMarker();

// True when the program path can be written into every entry format: UTF-8 without control
// characters (key files and Thunar's XML reject anything else).
bool IsWritableProgramPath(const std::string& shellPath);

// KDE Dolphin service menu (kio/servicemenus/*.desktop).
std::string KdeServiceMenu(EntryKind kind, const std::string& shellPath);
// GNOME Files script (nautilus/scripts/NAME): runs for any selection; `invoke` decides.
std::string NautilusScript(const std::string& shellPath);
// Nemo action (nemo/actions/*.nemo_action). Nemo has no escape for "%" in its Exec line.
std::string NemoAction(EntryKind kind, const std::string& shellPath);
// File-manager action (file-manager/actions/*.desktop), read by Caja (caja-actions) and by
// PCManFM and PCManFM-Qt, from the user's folder and system-wide.
std::string FileManagerAction(EntryKind kind, const std::string& shellPath);
// One <action> element of Thunar's uca.xml, ending with a newline.
std::string ThunarAction(EntryKind kind, const std::string& shellPath);

// Thunar's unique-id of our actions; every id that starts with ThunarIdPrefix() is ours.
std::string ThunarUniqueId(EntryKind kind);
std::string ThunarIdPrefix();

}  // namespace quavrel::shell
