// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// notes.csv: one row per note as the renderer plays it, for datasets and practice tools.
//   onset,offset,sound_offset,pitch,velocity,channel,program,stem
// onset: the sample at which the renderer hands the note to the synthesiser, divided by
// the rate (the song's exact event time, floored to a sample); offset: the same for the
// key release; sound_offset: for the release after the sustain pedal (= offset when no
// pedal holds it). A note still held at the end of the stream ends there. channel is
// 0-based (port * 16 + channel), program 0..127 at the note's start, stem the 1-based
// number of its stem file (empty without stems).
#include <cstdint>
#include <string>

namespace quavrel {

struct MidiSong;
struct StemPlan;

std::string NoteLabelsCsv(const MidiSong& song, const StemPlan& plan, int sampleRate, std::int64_t renderedFrames);

}  // namespace quavrel
