// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MIDI pieces for the sound-quality tests, written by code so that they need no files.
#include <string>

#include "support/midi_writer.h"

namespace quavrel::test {

// Two seconds at a moderate level, well below the limiter's ceiling; it ends while a note
// still sounds (a controller event two seconds in is the last event).
inline std::string QuietPiece() {
    MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0);
    t.noteOn(0, 0, 60, 70).noteOn(0, 0, 64, 70).noteOn(0, 0, 67, 70);
    t.noteOff(960, 0, 60).noteOff(0, 0, 64).noteOff(0, 0, 67);
    t.noteOn(240, 0, 72, 80).control(720, 0, 1, 0);
    return MakeMidiFile(0, 480, {t});
}

// Two seconds of many simultaneous notes at full velocity on several channels: far louder
// than full scale before the headroom guard.
inline std::string LoudPiece() {
    MidiTrack t;
    t.tempo(0, 500000);
    for (int ch = 0; ch < 6; ++ch) t.program(0, ch, ch % 2).control(0, ch, 7, 127);
    for (int ch = 0; ch < 6; ++ch)
        for (int key = 48; key < 84; key += 5) t.noteOn(0, ch, key + ch, 127);
    for (int ch = 0; ch < 6; ++ch)
        for (int key = 48; key < 84; key += 5) t.noteOff(ch == 0 && key == 48 ? 1920 : 0, ch, key + ch);
    return MakeMidiFile(0, 480, {t});
}

}  // namespace quavrel::test
