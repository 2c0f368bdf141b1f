// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variants/preset_draw.h"

#include <map>
#include <tuple>

#include "engine/stems/stem_plan.h"
#include "engine/variants/soundfont_pool.h"

namespace quavrel {

namespace {

std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

bool Candidate(const SoundFontPreset& preset, const PresetUse& use) {
    const bool kit = preset.bank == SoundFontDrumBank;
    if (use.drum != kit) return false;
    if (!use.drum && preset.program / 8 != use.program / 8) return false;
    return (use.keys & ~preset.keys).none();
}

}  // namespace

std::vector<PresetUse> PresetUses(const MidiSong& song) {
    const StemPlan plan = PlanStems(song, StemMode::PerInstrument);
    std::vector<PresetUse> uses;
    std::map<std::tuple<int, bool, int, int>, std::size_t> index;
    for (const PlannedNote& note : plan.notes) {
        if (note.stem < 0 || static_cast<std::size_t>(note.stem) >= plan.stems.size()) continue;
        const StemPart& part = plan.stems[static_cast<std::size_t>(note.stem)];
        // A drum stem gathers every kit of its channel: each kit is a use of its own.
        const int bank = part.isDrum ? SoundFontDrumBank : part.bank;
        const auto key = std::make_tuple(static_cast<int>(note.channel), part.isDrum, bank, static_cast<int>(note.program));
        auto [it, added] = index.try_emplace(key, uses.size());
        if (added) uses.push_back({note.channel, part.isDrum, bank, note.program, {}});
        uses[it->second].keys.set(note.pitch);
    }
    return uses;
}

std::vector<DrawnPreset> DrawPresets(const std::vector<PresetUse>& uses, const SoundFontPool& pool,
                                     std::uint64_t seed, const std::string& sha256, int variant) {
    std::vector<DrawnPreset> draws;
    for (const PresetUse& use : uses) {
        DrawnPreset draw;
        draw.use = use;
        std::vector<std::pair<std::size_t, const SoundFontPreset*>> candidates;
        for (std::size_t f = 0; f < pool.fonts().size(); ++f)
            for (const SoundFontPreset& preset : pool.fonts()[f].presets)
                if (Candidate(preset, use)) candidates.emplace_back(f, &preset);
        draw.candidates = candidates.size();
        if (!candidates.empty()) {
            const std::string key = std::to_string(seed) + "|" + sha256 + "|" + std::to_string(variant) + "|" +
                                    std::to_string(use.songChannel) + "|" + (use.drum ? "d" : "m") + "|" +
                                    std::to_string(use.bank) + "|" + std::to_string(use.program);
            const std::size_t pick = static_cast<std::size_t>(SplitMix64(Fnv1a(key)) % candidates.size());
            draw.drawn = true;
            draw.font = candidates[pick].first;
            draw.bank = candidates[pick].second->bank;
            draw.program = candidates[pick].second->program;
            draw.name = candidates[pick].second->name;
        }
        draws.push_back(std::move(draw));
    }
    return draws;
}

std::shared_ptr<const PresetOverride> OverrideFor(const std::vector<DrawnPreset>& draws, const SoundFontPool& pool) {
    std::vector<PresetChoice> choices;
    for (const DrawnPreset& d : draws) {
        if (!d.drawn) continue;
        const PoolFont& font = pool.fonts()[d.font];
        choices.push_back({d.use.songChannel, d.use.bank, d.use.program, font.main ? std::string() : font.path, d.bank,
                           d.program});
    }
    return std::make_shared<const PresetOverride>(std::move(choices));
}

const DrawnPreset* DrawFor(const std::vector<DrawnPreset>& draws, int songChannel, bool drum, int bank, int program) {
    for (const DrawnPreset& d : draws)
        if (d.use.songChannel == songChannel && d.use.drum == drum && (drum || d.use.bank == bank) &&
            d.use.program == program)
            return &d;
    return nullptr;
}

}  // namespace quavrel
