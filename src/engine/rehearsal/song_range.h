// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Part of a piece, as it sounds when played from its start to its end: everything that sets
// the channels up before the start (programs, controllers, pitch bends, the pedal, SysEx) is
// played at the start, in its order, and the notes sounding there are struck there; the
// notes sounding at the end are released there.
#include <cstdint>

#include "engine/loops/song_loop.h"

namespace quavrel {

struct MidiSong;

// Cuts `song` to [start, end) in its time units (0 <= start < end <= its end), with its loop
// when the loop lies inside the range (the loop is dropped otherwise).
void CutToRange(MidiSong& song, SongLoop& loop, std::int64_t start, std::int64_t end);

}  // namespace quavrel
