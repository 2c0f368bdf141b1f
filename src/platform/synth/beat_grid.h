// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The beats and bars of a parsed song, from its time signatures and its tempo map: what a
// click follows and what "bar 17" means.
#include <cstdint>
#include <vector>

#include "platform/synth/midi_song.h"
#include "platform/synth/music_end.h"
#include "platform/synth/tempo_map.h"

namespace quavrel {

// At most this many beats are listed (a day of music at 200 beats a minute is fewer).
inline constexpr std::size_t MaxBeats = 1 << 20;

// Every beat from tick 0 up to `endTime` and the first one after it. A time signature that
// changes inside a bar starts a new bar there. With SMPTE timing (`ticksPerQuarter` 0) the
// beats are half seconds in bars of four.
std::vector<Beat> BeatGrid(const TempoMap& tempoMap, int ticksPerQuarter, const std::vector<Meter>& meters,
                           std::int64_t endTime, std::int64_t unitsPerSecond);

}  // namespace quavrel
