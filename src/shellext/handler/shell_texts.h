// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed names and texts of the file-manager integration. The menu texts and the two error
// texts are shown exactly as they stand; the class id marks every entry we write.
namespace quavrel::shell {

// Identifies our entries among a file manager's others (and is the handler's class id).
inline constexpr char kClassId[] = "{1E60487E-F8A2-43EA-94B7-CBB815199647}";
// The item for MIDI files; also the description and help text of every entry.
inline constexpr char kFileItemText[] = "Convert MIDI Files To...";
// The item for folders; the character before the "s" is a grave accent (U+0060), not an apostrophe.
inline constexpr char kFolderItemText[] = "Convert this folder`s MIDI Files To...";
inline constexpr char kHandlerName[] = "Quavrel";
// The program the handler starts (found as program_path.h says).
inline constexpr char kProgramName[] = "quavrel";

inline constexpr char kExecuteError[] = "Error executing Quavrel.";
inline constexpr char kDirectoryError[] = "Error setting current directory";

}  // namespace quavrel::shell
