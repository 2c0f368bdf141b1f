// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/music_end.h"

#include <algorithm>

namespace quavrel {

std::int64_t MusicEnd(const MidiSong& song, const TempoMap& tempoMap, const std::vector<Meter>& meters,
                      std::uint64_t lastTick) {
    const std::int64_t units = song.timeUnitsPerSecond;
    const std::int64_t lastSound = song.events.back().time;
    std::int64_t bar = static_cast<std::int64_t>(DefaultBarSeconds * static_cast<double>(units));
    if (!song.smpte) {
        Meter meter;
        for (const Meter& m : meters)
            if (m.tick <= lastTick) meter = m;
        const std::uint64_t barTicks =
            (std::uint64_t{static_cast<unsigned>(meter.beats)} * song.ticksPerQuarter * 4) >> meter.beatPower;
        if (const auto barEnd = tempoMap.timeAt(lastTick + std::max<std::uint64_t>(barTicks, 1)))
            bar = *barEnd - lastSound;
    }
    bar = std::min<std::int64_t>(bar, static_cast<std::int64_t>(MaxEndingBarSeconds * static_cast<double>(units)));
    const std::int64_t kept =
        std::max<std::int64_t>(bar, static_cast<std::int64_t>(TrailingMetaKeptSeconds * static_cast<double>(units)));
    if (song.endTime - lastSound <= kept) return song.endTime;
    return lastSound + bar;
}

}  // namespace quavrel
