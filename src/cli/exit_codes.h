// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's documented exit codes.

namespace quavrel::cli {

enum ExitCode : int {
    ExitOk = 0,             // every file converted (files kept because their output existed count as fine)
    ExitNothingToDo = 1,    // the inputs hold no MIDI file
    ExitUsage = 2,          // bad command line, missing SoundFont or output folder, unreadable settings,
                            // a report or a dataset index that could not be written
    ExitSomeFailed = 3,     // at least one file failed or an input was missing (also when the report
                            // could not be written)
    ExitInterrupted = 130,  // stopped by SIGINT (Ctrl-C); other signals: ExitForSignal
};

// A run stopped by a signal ends with 128 + its number, as a shell reports a process killed
// by it: 129 SIGHUP, 130 SIGINT, 141 SIGPIPE, 143 SIGTERM.
constexpr int ExitForSignal(int signal) { return 128 + signal; }
// Each code with what it means, for --help and the manual page (in this order).
struct ExitCodeHelp {
    int code;
    const char* meaning;
};
inline constexpr ExitCodeHelp ExitCodes[] = {
    {ExitOk, "every file converted (or kept because its output existed, or up to date)"},
    {ExitNothingToDo, "nothing to convert: no MIDI file among the inputs"},
    {ExitUsage, "usage error: bad option, missing SoundFont or output folder, unreadable settings"},
    {ExitSomeFailed, "some files failed, or an input file or folder does not exist"},
    {ExitForSignal(1), "stopped by SIGHUP (the terminal closed, an ssh session dropped)"},
    {ExitInterrupted, "interrupted by SIGINT (Ctrl-C)"},
    {ExitForSignal(13), "stopped by SIGPIPE (the program reading stdout ended, as head does)"},
    {ExitForSignal(15), "stopped by SIGTERM"},
};

}  // namespace quavrel::cli
