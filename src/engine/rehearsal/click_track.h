// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A count-in and a click for practising: the count-in is bars of clicks at the piece's
// first tempo and time signature before the music (which then starts that much later), the
// click follows every beat of the piece, the first beat of each bar accented. The clicks
// are notes of the standard drum kit (claves on the first beat, side stick on the others)
// on a drum channel the piece does not use, on a track of their own named "Click", so that
// stems and rehearsal mixes treat the click as a part like the others.
#include <cstdint>
#include <string>

#include "engine/loops/song_loop.h"

namespace quavrel {

struct MidiSong;

inline constexpr int MaxCountInBars = 8;
inline constexpr int AccentKey = 75;  // claves
inline constexpr int BeatKey = 37;    // side stick

// Adds `countInBars` bars of clicks before the music and, with `click`, a click on every
// beat of it. Returns why it cannot ("" when it could): every drum channel is in use.
std::string AddClicks(MidiSong& song, SongLoop& loop, int countInBars, bool click);

}  // namespace quavrel
