// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The presets of a SoundFont and the keys each of them sounds, read from the preset and
// instrument tables (RIFF LIST pdta) without touching the sample data, so that a pool of
// large fonts is surveyed in a few small reads. Version 2 and 3 fonts share these tables.
//
// A preset covers a key when one of its zones does and the instrument of that zone has a
// zone for the key: the union over the preset's zones of (the zone's key range intersected
// with the union of its instrument's zone key ranges). A global zone (the first zone of a
// preset or instrument when it names no instrument or sample) gives its key range to the
// zones of its list that have none, as SoundFont 2.01 section 9.4 says (fluidsynth 2.3 plays
// such zones on every key: the survey may then count fewer keys than sound, never more).
// Velocity ranges are not looked at: a key counts as covered if some velocity sounds it.
#include <bitset>
#include <string>
#include <vector>

namespace quavrel {

inline constexpr int SoundFontDrumBank = 128;

struct SoundFontPreset {
    int bank = 0;      // 128: drum kits
    int program = 0;
    std::string name;  // UTF-8
    std::bitset<128> keys;
};

struct SoundFontPresets {
    bool ok = false;
    std::string error;  // why the tables could not be read
    std::vector<SoundFontPreset> presets;  // in the order of the font's preset headers
};

SoundFontPresets ReadSoundFontPresets(const std::string& path);

}  // namespace quavrel
