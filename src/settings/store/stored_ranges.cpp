// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/store/stored_ranges.h"

#include <iterator>
#include <optional>
#include <utility>

namespace quavrel {

namespace {

struct Range {
    const char* name;
    int TConfig::*field;
    int min;
    int max;
};

// The settings dialog's lists and sliders, the command line's ranges and the encoders'
// limits. The formats' own rows live with the writers, above this floor; a test holds
// every format's range here to its option row.
constexpr int LastIndexA = 7;     // "Same As Original", then 48000 .. 8000 Hz
constexpr int LastIndexB = 8;     // "Same As Original", then 96000 .. 8000 Hz
constexpr int LastWavWidth = 5;   // Same As Original, 8, 16, 24, 32 bits, float
constexpr int LastPlainMode = 2;  // Same As Original, Stereo, Mono
constexpr int OpusMinKbps = 32, OpusMaxKbps = 256;
constexpr int M4AMinKbps = 64, M4AMaxKbps = 320;
constexpr int MaxStoredJobs = 64;

constexpr Range Ranges[] = {
    {"width", &TConfig::width, -1, 1 << 16},
    {"height", &TConfig::height, -1, 1 << 16},
    {"codec", &TConfig::codec, 0, fmtCount - 1},
    {"mp3srate", &TConfig::mp3srate, 0, LastIndexA},
    {"mp3mode", &TConfig::mp3mode, 0, 4},
    {"mp3bitrate", &TConfig::mp3bitrate, 0, 14},
    {"oggsrate", &TConfig::oggsrate, 0, LastIndexA},
    {"oggmode", &TConfig::oggmode, 0, LastPlainMode},
    {"oggquality", &TConfig::oggquality, 0, 10},
    {"wavsrate", &TConfig::wavsrate, 0, LastIndexB},
    {"wavmode", &TConfig::wavmode, 0, LastPlainMode},
    {"wavbps", &TConfig::wavbps, 0, LastWavWidth},
    {"amrsamplerate", &TConfig::amrsamplerate, 0, 1},
    {"amrbitrate", &TConfig::amrbitrate, 0, 8},  // AMR-NB has one entry less: checked below
    {"flacsamplerate", &TConfig::flacsamplerate, 0, LastIndexB},
    {"flacmode", &TConfig::flacmode, 0, LastPlainMode},
    {"flaccompression", &TConfig::flaccompression, 0, 8},
    {"apesamplerate", &TConfig::apesamplerate, 0, LastIndexB},
    {"apemode", &TConfig::apemode, 0, LastPlainMode},
    {"apecompression", &TConfig::apecompression, 1, 5},
    {"opusbitrate", &TConfig::opusbitrate, OpusMinKbps, OpusMaxKbps},
    {"opusbitratemode", &TConfig::opusbitratemode, 0, 2},
    {"opusmode", &TConfig::opusmode, 0, LastPlainMode},
    {"m4abitrate", &TConfig::m4abitrate, M4AMinKbps, M4AMaxKbps},
    {"m4asrate", &TConfig::m4asrate, 0, LastIndexB},
    {"m4amode", &TConfig::m4amode, 0, LastPlainMode},
    {"alsowrite", &TConfig::alsowrite, 0, (1 << fmtCount) - 1},
    {"ending", &TConfig::ending, 0, 1},
    {"maxtail", &TConfig::maxtail, 0, 600},
    {"loops", &TConfig::loops, 1, 99},
    {"loopfade", &TConfig::loopfade, 0, 60},
    {"normalizelufs", &TConfig::normalizelufs, -70, -5},
    {"jobs", &TConfig::jobs, 0, MaxStoredJobs},
    {"stems", &TConfig::stems, 0, 2},
    {"stemeffects", &TConfig::stemeffects, 0, 1},
    {"layout", &TConfig::layout, 0, 1},
    {"stembalance", &TConfig::stembalance, 0, 1},
};

// AMR-NB (amrsamplerate 1) has eight bit rates, AMR-WB nine.
constexpr int LastAmrNbBitrate = 7;

}  // namespace

std::vector<ReplacedValue> ReplaceOutOfRangeValues(TConfig& cfg) {
    const TConfig defaults;
    std::vector<ReplacedValue> replaced;
    for (const Range& r : Ranges) {
        int& value = cfg.*r.field;
        int max = r.max;
        if (r.field == &TConfig::amrbitrate && cfg.amrsamplerate == 1) max = LastAmrNbBitrate;
        if (value >= r.min && value <= max) continue;
        replaced.push_back({r.name, value, defaults.*r.field});
        value = defaults.*r.field;
    }
    return replaced;
}

std::optional<std::pair<int, int>> StoredRange(const std::string& name) {
    for (const Range& r : Ranges)
        if (name == r.name) return std::pair{r.min, r.max};
    return std::nullopt;
}

std::string DescribeReplacedValue(const ReplacedValue& value) {
    return "The stored setting " + value.name + "=" + std::to_string(value.stored) +
           " is out of range: the default " + std::to_string(value.used) + " is used";
}

}  // namespace quavrel
