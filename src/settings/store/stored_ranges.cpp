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

// The settings that belong to no output format. Each format's options are judged by its
// own option rows (ReplaceOutOfRangeOptions, with the writers), which LoadConfig is given.
constexpr int MaxStoredJobs = 64;

constexpr Range Ranges[] = {
    {"width", &TConfig::width, -1, 1 << 16},
    {"height", &TConfig::height, -1, 1 << 16},
    {"codec", &TConfig::codec, 0, fmtCount - 1},
    {"alsowrite", &TConfig::alsowrite, 0, (1 << fmtCount) - 1},
    {"interpolation", &TConfig::interpolation, 0, 1},
    {"ending", &TConfig::ending, 0, 1},
    {"maxtail", &TConfig::maxtail, 0, 600},
    {"loops", &TConfig::loops, 1, 99},
    {"loopfade", &TConfig::loopfade, 0, 60},
    {"tempo", &TConfig::tempo, 25, 400},
    {"transpose", &TConfig::transpose, -24, 24},
    {"countin", &TConfig::countin, 0, 8},
    {"rehearsal", &TConfig::rehearsal, 0, 5},
    {"othersdb", &TConfig::othersdb, -40, 0},
    {"normalizelufs", &TConfig::normalizelufs, -70, -5},
    {"jobs", &TConfig::jobs, 0, MaxStoredJobs},
    {"stems", &TConfig::stems, 0, 2},
    {"stemeffects", &TConfig::stemeffects, 0, 1},
    {"layout", &TConfig::layout, 0, 1},
    {"stembalance", &TConfig::stembalance, 0, 1},
    {"polyphony", &TConfig::polyphony, 8, 4096},
    {"variants", &TConfig::variants, 1, 64},
    {"seed", &TConfig::seed, 0, 2147483647},
};

}  // namespace

std::vector<ReplacedValue> ReplaceOutOfRangeValues(TConfig& cfg) {
    const TConfig defaults;
    std::vector<ReplacedValue> replaced;
    for (const Range& r : Ranges) {
        int& value = cfg.*r.field;
        if (value >= r.min && value <= r.max) continue;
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
