// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard MIDI Files written from a parsed song, for the dataset layout: the whole song
// as it was rendered, or the events that play one stem alone.
//
// The song keeps exact event times but not the file's ticks, so the events are written
// on a fixed tempo whose tick is one frame at the rendering's rate (PPQN = rate x tempo /
// 1 000 000): read back, every event falls on the very frame it was rendered at, and the
// file renders to the same samples.
#include <cstddef>
#include <string>

namespace quavrel {

struct MidiSong;
struct StemPlan;

struct SmfTiming {
    int ticksPerQuarter = 0;
    int tempo = 0;  // microseconds per quarter note
};
// The tempo and division whose tick is one frame at `rate`; a rate no division up to
// 32767 fits gets 500000 us and 960 ticks (times then rounded to the nearest tick).
SmfTiming FrameTiming(int rate);

// The whole song, format 1: a conductor track, then one track per MIDI port. Loop marks
// and texts are not written (the loop is already written out in a rendered song).
std::string SongMidiFile(const MidiSong& song, int rate);

// What stem `stem` of `plan` was rendered from: every event of its channel but the
// note-ons of other stems, which release their key as the renderer does there; its own
// note-ons; the SysEx messages of its port. Format 1: a conductor track and one track.
std::string StemMidiFile(const MidiSong& song, const StemPlan& plan, std::size_t stem, int rate);

}  // namespace quavrel
