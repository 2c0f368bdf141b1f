// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a tiny but valid SoundFont 2 file for tests, so that they need no system font:
//
//   WriteFileBytes(dir.file("test.sf2"), MakeSoundFont());
//
// Melodic presets play a looped 440 Hz sine (root key 69, so pitch follows the key),
// shifted by their `transpose` in semitones so that programs sound different. Drum
// presets play a looped square wave at one pitch for every key. The default set is
// "Sine" (0:0), "Octave Sine" (0:1, +12), "Low Sine" (0:48, -12) and "Test Drums"
// (128:0), under the INFO name "Quavrel Test Sine".
//
// With `compressed` the font is a version 3 file whose two samples are Ogg Vorbis
// streams (sample type flag 0x10), the same sounds as the uncompressed ones.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quavrel::test {

using KeyRange = std::pair<int, int>;  // lowest and highest key, inclusive

struct Sf2Preset {
    std::string name;
    int bank = 0;
    int program = 0;
    bool drum = false;
    int transpose = 0;
    // The instrument's zones: one per range (keys outside all of them play nothing); empty:
    // one zone without a key range (every key).
    std::vector<KeyRange> keyRanges = {};
    // A key range on the preset's zone (narrowing its instrument's).
    std::optional<KeyRange> presetRange = std::nullopt;
    // A global instrument zone with this key range, before the zones above: those without a
    // range of their own take it.
    std::optional<KeyRange> globalRange = std::nullopt;
    // Per zone of `keyRanges` (those past its end: 0), the exclusive class: a later note of the
    // same class on the channel cuts this one.
    std::vector<int> exclusiveClasses = {};
    // The volume envelope's release in timecents (1200: two seconds down to -100 dB); 0: the
    // format's default, a millisecond.
    int releaseTimecents = 0;
};

struct Sf2Spec {
    std::string name = "Quavrel Test Sine";
    std::vector<Sf2Preset> presets = {
        {"Sine", 0, 0, false, 0},
        {"Octave Sine", 0, 1, false, 12},
        {"Low Sine", 0, 48, false, -12},
        {"Test Drums", 128, 0, true, 0},
    };
    bool compressed = false;
    // The sine sample sits this many octaves above 440 Hz (its root key moves with it): a
    // high tone, few points per cycle, shows what interpolation does to bright samples.
    int toneOctave = 0;
};

std::string MakeSoundFont(const Sf2Spec& spec = {});

}  // namespace quavrel::test
