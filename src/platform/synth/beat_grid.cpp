// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/beat_grid.h"

#include <algorithm>

namespace quavrel {

std::vector<Beat> BeatGrid(const TempoMap& tempoMap, int ticksPerQuarter, const std::vector<Meter>& meters,
                           std::int64_t endTime, std::int64_t unitsPerSecond) {
    std::vector<Beat> beats;
    if (ticksPerQuarter <= 0) {
        const std::int64_t half = unitsPerSecond / 2;
        for (std::int64_t i = 0; beats.size() < MaxBeats && half > 0; ++i) {
            beats.push_back({i * half, static_cast<int>(i / 4) + 1, static_cast<int>(i % 4)});
            if (i * half > endTime) break;
        }
        return beats;
    }
    Meter meter;  // 4/4 until the first time signature
    std::size_t next = 0;
    std::uint64_t tick = 0;
    int bar = 1, beat = 0;
    while (beats.size() < MaxBeats) {
        // Time signatures at or before this beat take effect; one inside the bar starts a new bar.
        bool changed = false;
        while (next < meters.size() && meters[next].tick <= tick) {
            meter = meters[next++];
            changed = true;
        }
        if (changed && beat != 0) {
            ++bar;
            beat = 0;
        }
        const auto time = tempoMap.timeAt(tick);
        if (!time) break;
        beats.push_back({*time, bar, beat});
        if (*time > endTime) break;
        const std::uint64_t beatTicks =
            std::max<std::uint64_t>(1, static_cast<std::uint64_t>(ticksPerQuarter) * 4 >> std::min(meter.beatPower, 6));
        std::uint64_t after = tick + beatTicks;
        // A time signature between two beats moves the next beat to it.
        if (next < meters.size() && meters[next].tick < after) after = meters[next].tick;
        tick = after;
        if (++beat >= std::max(1, meter.beats)) {
            beat = 0;
            ++bar;
        }
    }
    return beats;
}

}  // namespace quavrel
