// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outcome of one file as the converter reports it.
#include <optional>
#include <string>
#include <vector>

#include "engine/fonts/soundfont_identity.h"

namespace quavrel::cli {

struct FileResult {
    std::string source;
    std::string output;
    std::string status;  // "Done!", "Up to date", "Failed!" or "Canceled"
    double seconds = 0.0;
    std::string error;
    std::string warning;  // what was wrong with a file that converted anyway
    std::string manifest; // the manifest of its stems, when it has them
    // The status the file is counted with, on the one line that counts it (its last); empty
    // on the other lines of a file that writes several outputs. Not reported.
    std::string countedAs;
    std::string reason;  // why an incremental run (--update) converted it again
    // Of a rendered file: its length as rendered (a looped file's looped length), the
    // SoundFonts it played with, and its notes (its loop, missing presets).
    std::optional<double> lengthSeconds;
    std::vector<std::string> soundFonts;
    std::vector<std::string> notes;
    std::vector<std::string> rehearsal;  // the files of its rehearsal set
    // The run's SoundFont (the bottom of the stack above) by its resolved path and its name.
    SoundFontIdentity soundFont;
    std::vector<std::string> problems;   // what the note audit found wrong (warnings)
};

}  // namespace quavrel::cli
