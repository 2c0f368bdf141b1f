// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's documented exit codes.

namespace quavrel::cli {

enum ExitCode : int {
    ExitOk = 0,             // every file converted (files kept because their output existed count as fine)
    ExitNothingToDo = 1,    // the inputs hold no MIDI file
    ExitUsage = 2,          // bad command line, missing SoundFont or output folder, unreadable settings,
                            // a report that could not be written
    ExitSomeFailed = 3,     // at least one file failed or an input was missing (also when the report
                            // could not be written)
    ExitInterrupted = 130,  // stopped by SIGINT (Ctrl-C); other signals: ExitForSignal
};

// A run stopped by a signal ends with 128 + its number, as a shell reports a process killed
// by it: 129 SIGHUP, 130 SIGINT, 141 SIGPIPE, 143 SIGTERM.
constexpr int ExitForSignal(int signal) { return 128 + signal; }

}  // namespace quavrel::cli
