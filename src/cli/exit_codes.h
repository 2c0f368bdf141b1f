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

}  // namespace quavrel::cli
