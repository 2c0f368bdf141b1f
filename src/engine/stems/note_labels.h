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
//
// With the note audit (setting `audit`) six columns follow:
//   sounded,voices,sound_end,stolen,cut,cause
// sounded 1/0 (0: no voice started, or its channel was muted at its start); voices it
// started; sound_end the seconds at which its sound ended: the first of its last voice
// finishing (about 120 dB down, seen at the end of the rendered chunk, at most 2048
// frames late) and, where it sounded alone on its stem (the mix without stems), the stem's
// level staying 60 dB below the peak it had there for 20 ms; stolen 1 when a voice of it
// was taken for a later note while it sounded (polyphony); cut "exclusive_class" (a later
// note of the same exclusive class on its channel killed it) or "end_of_file" (still
// sounding when the stream ended), else empty; cause why it did not sound, else empty.
#include <cstdint>
#include <string>

namespace quavrel {

struct MidiSong;
struct StemPlan;
struct PieceAudit;

// `audit` (null: without the audit columns) must be of this plan.
std::string NoteLabelsCsv(const MidiSong& song, const StemPlan& plan, int sampleRate, std::int64_t renderedFrames,
                          const PieceAudit* audit = nullptr);

}  // namespace quavrel
