// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The draw of a timbre variant. Each (song channel, bank, program) a piece plays notes with
// (bank 128 for a drum channel's kit) is one "use"; for variant k its candidates are the
// pool's presets of the same General MIDI family (program / 8, any melodic bank; for a kit
// every bank 128 preset of the pool) that cover every key the use plays. One is drawn by a
// generator seeded by (seed, the source's SHA-256, k, the use): SplitMix64 over an FNV-1a
// hash of them, reduced modulo the number of candidates. No library distribution is used,
// so the draw is the same on every machine and standard library, whatever the jobs or shard.
// A use without a candidate keeps the main font's own preset.
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/synth/preset_override.h"

namespace quavrel {

struct MidiSong;
class SoundFontPool;

struct PresetUse {
    int songChannel = 0;
    bool drum = false;
    int bank = 0;  // bank select as the song makes it; 128 on a drum channel
    int program = 0;
    std::bitset<128> keys;  // every key it plays (as played: transposed, its loop written out)
};

struct DrawnPreset {
    PresetUse use;
    bool drawn = false;         // false: no candidate, the main font's own preset plays
    std::size_t candidates = 0;
    std::size_t font = 0;       // in the pool
    int bank = 0, program = 0;  // of the drawn preset in its font
    std::string name;
};

// The uses of `song`, in the order they first play.
std::vector<PresetUse> PresetUses(const MidiSong& song);

// One draw per use for variant `variant` (1-based) of the source whose SHA-256 is `sha256`.
std::vector<DrawnPreset> DrawPresets(const std::vector<PresetUse>& uses, const SoundFontPool& pool,
                                     std::uint64_t seed, const std::string& sha256, int variant);

// The renderer's override for the drawn presets (those without a candidate are left out).
std::shared_ptr<const PresetOverride> OverrideFor(const std::vector<DrawnPreset>& draws, const SoundFontPool& pool);

// The draw of the first use of `songChannel` that matches (drum, bank, program), or null.
const DrawnPreset* DrawFor(const std::vector<DrawnPreset>& draws, int songChannel, bool drum, int bank, int program);

}  // namespace quavrel
