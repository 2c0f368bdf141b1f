// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exact tick-to-time conversion. With PPQN division a time unit is 1/(PPQN x 1,000,000)
// of a second, so a tick at tempo T (microseconds per quarter note) lasts exactly T
// units and no tempo change ever rounds. With SMPTE division a tick is 1/(fps x ticks per
// frame) s (29.97 fps as 30000/1001) and tempo events do not apply.
#include <cstdint>
#include <optional>
#include <vector>

namespace quavrel {

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsPerQuarter;
};

class TempoMap {
public:
    static constexpr std::uint32_t DefaultTempo = 500000;  // 120 beats per minute

    // PPQN division: `changes` sorted by tick (stable: the last change at a tick wins).
    TempoMap(int ticksPerQuarter, const std::vector<TempoChange>& changes, std::int64_t maxTime);
    // SMPTE division: frames per second 24, 25, 29 (29.97) or 30.
    TempoMap(int framesPerSecond, int ticksPerFrame, std::int64_t maxSeconds);
    static std::int64_t SmpteUnitsPerSecond(int framesPerSecond, int ticksPerFrame);

    std::int64_t unitsPerSecond() const { return unitsPerSecond_; }
    // Time of `tick` in units; nullopt when it lies beyond the maximum time.
    std::optional<std::int64_t> timeAt(std::uint64_t tick) const;

private:
    struct Segment {
        std::uint64_t tick;
        __int128 time;
        std::uint32_t tempo;
    };
    std::vector<Segment> segments_;
    std::int64_t unitsPerSecond_ = 1;
    std::int64_t maxTime_ = 0;
    std::int64_t unitsPerTick_ = 0;  // SMPTE only
};

}  // namespace quavrel
