// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What one timbre variant of a piece plays: its number, the seed, and the preset drawn for
// each (channel, bank, program) the piece plays notes with, as the renderer applies it and
// the manifest, metadata.yaml and the log record it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/variants/preset_draw.h"

namespace quavrel {

struct MidiSong;
class SoundFontPool;

struct VariantRecord {
    int variant = 0;          // 1-based
    std::uint64_t seed = 0;
    std::vector<std::string> fontNames;  // the pool's fonts by file name, main first
    std::vector<DrawnPreset> draws;
    std::shared_ptr<const PresetOverride> override;

    // The file name of the font that plays `draw` (the main font's when nothing was drawn).
    const std::string& fontOf(const DrawnPreset& draw) const { return fontNames[draw.drawn ? draw.font : 0]; }
};

VariantRecord DrawVariant(const MidiSong& song, const SoundFontPool& pool, int variant, std::uint64_t seed,
                          const std::string& sourceSha256);

// The manifest's "variant": {"number", "seed", "pool"} or null without a variant.
std::string VariantJson(const VariantRecord* record);
// The fields a manifest's stem gets from `draw` (null: the piece is no variant, or nothing
// played the part), after a comma: "soundfont", "preset_bank", "preset_num", "preset_drawn",
// "preset_candidates". `mainFont`: the main font's file name.
std::string StemDrawJson(const VariantRecord* record, const DrawnPreset* draw, const std::string& mainFont);

// One line per draw for the log: "variant 2 of seed 7: channel 1 bank 0 program 33 played by
// pool.sf2 0:34 \"Picked Bass\" (one of 3)".
std::vector<std::string> VariantNotes(const VariantRecord& record);

}  // namespace quavrel
