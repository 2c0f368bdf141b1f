// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/tempo_map.h"

#include <algorithm>

namespace quavrel {

TempoMap::TempoMap(int ticksPerQuarter, const std::vector<TempoChange>& changes, std::int64_t maxSeconds)
    : unitsPerSecond_(std::int64_t{ticksPerQuarter} * 1000000), maxTime_(maxSeconds * unitsPerSecond_) {
    segments_.push_back({0, 0, DefaultTempo});
    for (const auto& c : changes) {
        Segment& last = segments_.back();
        if (c.tick == last.tick) {
            last.tempo = c.microsPerQuarter;
            continue;
        }
        const __int128 time = last.time + static_cast<__int128>(c.tick - last.tick) * last.tempo;
        segments_.push_back({c.tick, time, c.microsPerQuarter});
    }
}

std::int64_t TempoMap::SmpteUnitsPerSecond(int framesPerSecond, int ticksPerFrame) {
    return std::int64_t{ticksPerFrame} * (framesPerSecond == 29 ? 30000 : framesPerSecond * 1000);
}

TempoMap::TempoMap(int framesPerSecond, int ticksPerFrame, std::int64_t maxSeconds)
    : unitsPerSecond_(SmpteUnitsPerSecond(framesPerSecond, ticksPerFrame)),
      maxTime_(maxSeconds * unitsPerSecond_),
      unitsPerTick_(framesPerSecond == 29 ? 1001 : 1000) {}

std::optional<std::int64_t> TempoMap::timeAt(std::uint64_t tick) const {
    __int128 time;
    if (unitsPerTick_ != 0) {
        time = static_cast<__int128>(tick) * unitsPerTick_;
    } else {
        auto it = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                   [](std::uint64_t t, const Segment& s) { return t < s.tick; });
        const Segment& s = *(it - 1);
        time = s.time + static_cast<__int128>(tick - s.tick) * s.tempo;
    }
    if (time > maxTime_) return std::nullopt;
    return static_cast<std::int64_t>(time);
}

}  // namespace quavrel
