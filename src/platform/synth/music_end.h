// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the music of a parsed song ends. Meta events alone (tempo, time signature, marker,
// text, end of track) that follow the last channel or SysEx event by more than one bar and
// more than TrailingMetaKeptSeconds are no part of the music: the piece then ends one bar
// after that event (a bar of MaxEndingBarSeconds at most; MidiSong::writtenEndTime keeps
// the end the file gives). A rest to the end of the bar, or a few seconds of meta events,
// stays. A piece with a loop mark (a loopStart/loopEnd text, controllers 111, 116 or 117)
// keeps its written end: its loop may run to that end.
#include <cstdint>
#include <vector>

#include "platform/synth/midi_song.h"
#include "platform/synth/tempo_map.h"

namespace quavrel {

inline constexpr double TrailingMetaKeptSeconds = 4.0;
inline constexpr double MaxEndingBarSeconds = 8.0;
inline constexpr double DefaultBarSeconds = 2.0;  // 4/4 at 120 beats per minute

// A time signature: `beats` of 1/2^`beatPower` notes to the bar, from `tick` on.
struct Meter {
    std::uint64_t tick = 0;
    int beats = 4;
    int beatPower = 2;
};

// Controllers that mark a loop (111 its start, 116 and 117 its start and end).
inline bool IsLoopController(int number) { return number == 111 || number == 116 || number == 117; }

// Where the music of `song` ends: its written end, unless only meta events (tempo,
// time signature, marker, text, end of track) follow its last channel or SysEx event, at
// `lastTick`, by more than one bar and more than TrailingMetaKeptSeconds; then one bar
// after that event. A bar is that of the time signature in force there (4/4 without
// one) at the tempo in force there, MaxEndingBarSeconds at most; with SMPTE timing,
// where a file has no beats, DefaultBarSeconds.
std::int64_t MusicEnd(const MidiSong& song, const TempoMap& tempoMap, const std::vector<Meter>& meters,
                      std::uint64_t lastTick);

}  // namespace quavrel
