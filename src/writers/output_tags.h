#pragma once
// The tag values of one output file, as the tagging step writes them. Empty strings are
// left out; ReplayGain only when the loudness was measured.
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

struct OutputTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string date;
    std::string genre;
    std::string track;
    std::string comment;
    std::string copyright;
    std::string encoder;
    std::string lyrics;                    // plain text
    std::vector<TimedLyric> timedLyrics;   // written where the container keeps times (ID3 SYLT)
    std::optional<ReplayGainValues> replayGain;
};

}  // namespace quavrel
