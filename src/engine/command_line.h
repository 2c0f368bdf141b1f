// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How paths from outside (the program's arguments, a drop from the file manager) reach the
// conversion list: MIDI files are added, folders are queued for the scan, anything else is
// ignored without a message.
#include <string>
#include <vector>

namespace quavrel {

struct IncomingPaths {
    std::vector<std::string> files;    // in order, for `addfile`
    std::vector<std::string> folders;  // in order, for PendingFolders
    std::vector<std::string> ignored;  // neither: dropped silently by the GUI, reported by the CLI
};

// An existing folder goes to `folders` (also when it is named like a MIDI file: adding it
// as a file could only fail); otherwise a MIDI file name goes to `files`, whether or not the
// file exists (the list refuses what it cannot open).
IncomingPaths SortIncomingPaths(const std::vector<std::string>& paths);

struct CommandLine : IncomingPaths {
    bool automated = false;  // "/AUTOMATE" as the first argument, any letter case
};

// The program's arguments (without the program name).
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace quavrel
