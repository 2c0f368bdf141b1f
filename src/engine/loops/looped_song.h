// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song with its loop written out, as a game would play it: the intro, the loop `passes`
// times, then the loop going on while it fades out for `fadeSeconds` (the fade starts at
// the loop end of the last pass, MidiSong::fadeFrom). Every pass is the same events moved
// by whole loop lengths, so lengths stay exact to the sample. At each jump back:
//  - notes still held at the loop end are released (their release tails ring on into the
//    next pass, as reverb and chorus do: the synthesiser is never reset, so nothing clicks);
//  - the controllers, programs, pitch bends and channel pressures that the loop changed
//    are set back to what they were at the loop start on the first pass.
#include <memory>

#include "engine/loops/song_loop.h"

namespace quavrel {

struct MidiSong;

inline constexpr int MaxLoopPasses = 99;
inline constexpr int MaxLoopFadeSeconds = 60;

// The written-out song, or `song` itself when there is nothing to unroll (no loop, one pass).
std::shared_ptr<const MidiSong> UnrollLoop(std::shared_ptr<const MidiSong> song, const SongLoop& loop, int passes,
                                           double fadeSeconds);

// The length in frames at `rate` that UnrollLoop's song has.
std::int64_t LoopedLengthFrames(const MidiSong& song, const SongLoop& loop, int passes, double fadeSeconds, int rate);

}  // namespace quavrel
