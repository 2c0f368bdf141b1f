// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's documented exit codes.

namespace quavrel::cli {

enum ExitCode : int {
    ExitOk = 0,             // every file converted (files kept because their output existed count as fine)
    ExitNothingToDo = 1,    // the inputs hold no MIDI file
    ExitUsage = 2,          // bad command line, missing SoundFont or output folder, unreadable settings,
                            // a report that could not be written
    ExitSomeFailed = 3,     // at least one file failed (also when the report could not be written)
    ExitInterrupted = 130,  // stopped by SIGINT or SIGTERM
};

// Each code with what it means, for --help and the manual page (in this order).
struct ExitCodeHelp {
    int code;
    const char* meaning;
};
inline constexpr ExitCodeHelp ExitCodes[] = {
    {ExitOk, "every file converted (or kept because its output existed, or up to date)"},
    {ExitNothingToDo, "nothing to convert: no MIDI file among the inputs"},
    {ExitUsage, "usage error: bad option, missing SoundFont or output folder, unreadable settings"},
    {ExitSomeFailed, "some files failed"},
    {ExitInterrupted, "interrupted (SIGINT or SIGTERM): the files in progress are \"Canceled\" and their partial outputs "
                      "removed"},
};

}  // namespace quavrel::cli
