// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variants/variant_record.h"

#include "engine/stems/json_text.h"
#include "engine/variants/soundfont_pool.h"

namespace quavrel {

VariantRecord DrawVariant(const MidiSong& song, const SoundFontPool& pool, int variant, std::uint64_t seed,
                          const std::string& sourceSha256) {
    VariantRecord record;
    record.variant = variant;
    record.seed = seed;
    for (const PoolFont& font : pool.fonts()) record.fontNames.push_back(font.fileName);
    record.draws = DrawPresets(PresetUses(song), pool, seed, sourceSha256, variant);
    record.override = OverrideFor(record.draws, pool);
    return record;
}

std::string VariantJson(const VariantRecord* record) {
    if (!record) return "null";
    return "{\"number\": " + std::to_string(record->variant) + ", \"seed\": " + std::to_string(record->seed) +
           ", \"pool\": " + JsonStrings(record->fontNames) + "}";
}

std::string StemDrawJson(const VariantRecord* record, const DrawnPreset* draw, const std::string& mainFont) {
    const bool drawn = record && draw && draw->drawn;
    return ", \"soundfont\": " + JsonQuoted(drawn ? record->fontOf(*draw) : mainFont) +
           ", \"preset_bank\": " + (drawn ? std::to_string(draw->bank) : std::string("null")) +
           ", \"preset_num\": " + (drawn ? std::to_string(draw->program) : std::string("null")) +
           ", \"preset_drawn\": " + (drawn ? "true" : "false") +
           ", \"preset_candidates\": " + (record && draw ? std::to_string(draw->candidates) : std::string("null"));
}

std::vector<std::string> VariantNotes(const VariantRecord& record) {
    std::vector<std::string> notes;
    const std::string head = "variant " + std::to_string(record.variant) + " of seed " + std::to_string(record.seed) + ": ";
    for (const DrawnPreset& d : record.draws) {
        std::string what = "channel " + std::to_string(d.use.songChannel + 1) +
                           (d.use.drum ? " drum kit " + std::to_string(d.use.program)
                                       : " bank " + std::to_string(d.use.bank) + " program " + std::to_string(d.use.program));
        if (d.drawn)
            notes.push_back(head + what + " played by " + record.fontOf(d) + " " + std::to_string(d.bank) + ":" +
                            std::to_string(d.program) + " \"" + d.name + "\" (one of " + std::to_string(d.candidates) + ")");
        else
            notes.push_back(head + what + ": no preset of the pool covers its notes, the main font's own plays");
    }
    return notes;
}

}  // namespace quavrel
