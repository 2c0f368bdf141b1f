// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds the loop a game MIDI file marks: the part the game plays over and over. Three
// conventions are read (the first that yields a complete loop wins, in this order):
//  - text, marker or cue events "loopStart" and "loopEnd" (any letter case);
//  - controller 116 at the loop start and controller 117 at its end;
//  - controller 111 at the loop start, the loop running to the end of the piece.
// A file holds at most one loop: the first complete pair of marks. Marks that are nested
// or lack their partner are ignored and said so in `notes`. A controller that appears at
// more than one time is used for something else in that file and marks nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace quavrel {

struct MidiSong;

struct SongLoop {
    bool found = false;
    std::int64_t start = 0;  // time units of the song (MidiSong::timeUnitsPerSecond)
    std::int64_t end = 0;
    std::string convention;  // how it was marked, for the log
    std::vector<std::string> notes;  // marks that were ignored, and why

    std::int64_t length() const { return end - start; }
};

SongLoop FindLoop(const MidiSong& song);

// "loop 2.000-6.000 s (controller 111)", or "" without a loop: one line for the log.
std::string DescribeLoop(const SongLoop& loop, const MidiSong& song);

}  // namespace quavrel
