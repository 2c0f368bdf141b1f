// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Practice changes made to a song before it is rendered: every tempo scaled by a factor (the
// pitch stays: it is MIDI), and every note of the non-drum channels moved by some semitones.
// The song is changed as a whole, so that everything read from it afterwards (lengths, loop
// points, note labels, the stems' plan) follows exactly.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/loops/song_loop.h"
#include "engine/rehearsal/song_position.h"

namespace quavrel {

struct MidiSong;

inline constexpr int MinTempoPercent = 25;   // a quarter of the written tempo
inline constexpr int MaxTempoPercent = 400;  // four times
inline constexpr int MaxTransposeSemitones = 24;

struct SongChanges {
    int tempoPercent = 100;  // 80: every tempo at 0.8 times, the piece 1.25 times as long
    int transpose = 0;       // semitones, -24..24; drum channels are never moved
    SongPosition from, to;   // the part of the piece played (the whole when not given)
    int countInBars = 0;     // bars of clicks before the music, 0..8
    bool click = false;      // a click on every beat

    bool any() const {
        return tempoPercent != 100 || transpose != 0 || from.given() || to.given() || countInBars > 0 || click;
    }
    bool operator==(const SongChanges&) const = default;
};

struct ChangedSong {
    std::shared_ptr<const MidiSong> song;
    SongLoop loop;             // the song's loop in the changed song's time
    int droppedNotes = 0;      // notes moved outside 0..127, left out
    std::string error;         // why the changes cannot be made (a bar the piece lacks); the song is unchanged
};

// The song with `changes` made, in this order: the range cut out of the piece as written
// (so that "bar 17" is the file's bar 17), the tempo, the count-in and the click (at the
// tempo played), the transposition. `song` itself (and `loop` as it is) when there are none.
// A tempo factor p/100 keeps times exact: every time is multiplied by 100 and the time unit
// by p (both reduced by their common divisor), so no event moves by a rounding.
ChangedSong ApplySongChanges(std::shared_ptr<const MidiSong> song, const SongLoop& loop, const SongChanges& changes);

// "tempo 80 %, transposed +2 semitones", "" without changes: one line for the log.
std::string DescribeSongChanges(const SongChanges& changes);

// "3 notes moved outside the MIDI range by the transposition were left out", "" for none.
std::string DroppedNotesText(int dropped);

}  // namespace quavrel
