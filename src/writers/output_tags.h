// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tag values of one output file, as the tagging step writes them. Empty strings are
// left out; ReplayGain only when the loudness was measured.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/synth/song_tags.h"

namespace quavrel {

// ReplayGain 2.0 track values: gain to bring the track to -18 LUFS, and its peak.
struct ReplayGainValues {
    double gainDb = 0.0;
    double peak = 0.0;  // linear, 1.0 = full scale
};

// A loop the file marks, in the piece's own time (units of 1/unitsPerSecond s).
struct LoopTimes {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t unitsPerSecond = 1;
};

// The same loop in sample frames of one output (what players read from LOOPSTART and
// LOOPLENGTH, and from a WAV file's smpl chunk).
struct LoopSamples {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

struct OutputTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string date;
    std::string genre;
    std::string track;
    std::string comment;
    std::string copyright;
    std::string language;                  // ISO 639-2 where known ("eng")
    std::string encoder;
    std::string lyrics;                    // plain text
    std::vector<TimedLyric> timedLyrics;   // written where the container keeps times (ID3 SYLT)
    std::optional<ReplayGainValues> replayGain;
    std::string cover;                     // the bytes of a front cover picture (JPEG, PNG, GIF)
    std::optional<LoopTimes> loopTimes;  // a file written as one pass that marks a loop
    std::optional<LoopSamples> loop;     // loopTimes at the output's rate, set by its stage
};

// `times` in whole frames at `rate` (the frame a time falls in, as the renderer counts).
LoopSamples LoopAtRate(const LoopTimes& times, int rate);

}  // namespace quavrel
