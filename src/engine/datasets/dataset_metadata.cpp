// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/datasets/dataset_metadata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/yaml_text.h"
#include "engine/stems/gm_names.h"

namespace quavrel {

namespace {

constexpr std::array<const char*, 16> InstrumentClasses = {
    "Piano", "Chromatic Percussion", "Organ", "Guitar", "Bass", "Strings", "Strings (continued)", "Brass",
    "Reed", "Pipe", "Synth Lead", "Synth Pad", "Synth Effects", "Ethnic", "Percussive", "Sound Effects"};

}  // namespace

std::string TrackStemName(std::size_t index) {
    return (index < 10 ? "S0" : "S") + std::to_string(index);
}

const char* InstrumentClassOf(int program, bool isDrum, bool isEffects) {
    if (isEffects) return EffectsFamily;
    if (isDrum) return DrumsFamily;
    return InstrumentClasses[static_cast<std::size_t>(std::clamp(program, 0, 127) / 8)];
}

std::string TrackUuid(const std::string& sha256) { return sha256.substr(0, 32); }

std::string TrackMetadataYaml(const TrackMetadata& t) {
    std::ostringstream y;
    y.imbue(std::locale::classic());
    y << "UUID: " << YamlQuoted(t.uuid) << "\n";
    y << "audio_dir: " << YamlQuoted(TrackStemsFolder) << "\n";
    y << "midi_dir: " << YamlQuoted(TrackMidiFolder) << "\n";
    y << "mix: " << YamlQuoted(t.mixFile) << "\n";
    y << "all_src: " << YamlQuoted(t.sourceMidi) << "\n";
    y << "source_name: " << YamlQuoted(t.sourceName) << "\n";
    y << "soundfont: " << YamlQuoted(t.soundFont) << "\n";
    y << "sample_rate: " << t.sampleRate << "\n";
    y << "duration_seconds: " << YamlNumber(t.seconds, 6) << "\n";
    y << "normalized: " << YamlBool(t.normalized) << "\n";
    y << "normalization_factor: " << (t.normalizeLufs ? YamlNumber(*t.normalizeLufs, 1) : "null") << "\n";
    y << "overall_gain: " << YamlNumber(std::pow(10.0, t.gainDb / 20.0), 6) << "\n";
    y << "overall_gain_db: " << YamlNumber(t.gainDb, 2) << "\n";
    y << "mix_integrated_loudness: " << YamlNumber(t.mixLufs, 2) << "\n";
    y << "stem_balance: " << YamlQuoted(t.stemBalance) << "\n";
    y << "variant: " << (t.variant ? std::to_string(*t.variant) : "null") << "\n";
    y << "seed: " << (t.seed ? std::to_string(*t.seed) : "null") << "\n";
    y << "stems:" << (t.stems.empty() ? " {}\n" : "\n");
    for (const TrackStemMetadata& s : t.stems) {
        y << "  " << s.key << ":\n";
        y << "    audio_file: " << YamlQuoted(s.audioFile) << "\n";
        y << "    midi_file: " << (s.midiFile.empty() ? "null" : YamlQuoted(s.midiFile)) << "\n";
        y << "    title: " << YamlQuoted(s.title) << "\n";
        y << "    inst_class: " << YamlQuoted(InstrumentClassOf(s.program.value_or(0), s.isDrum, s.isEffects)) << "\n";
        y << "    program_num: " << (s.program ? std::to_string(*s.program) : "null") << "\n";
        y << "    bank: " << (s.isEffects ? "null" : std::to_string(s.bank)) << "\n";
        y << "    is_drum: " << YamlBool(s.isDrum) << "\n";
        const std::string programName =
            s.isEffects ? std::string("Reverb and Chorus")
                        : s.isDrum ? GmDrumKitName(s.program.value_or(0)) : std::string(GmInstrumentName(s.program.value_or(0)));
        y << "    midi_program_name: " << YamlQuoted(programName) << "\n";
        const std::string& font = s.soundFont.empty() ? t.soundFont : s.soundFont;
        y << "    plugin_name: " << YamlQuoted(s.preset.empty() ? font : font + ": " + s.preset) << "\n";
        y << "    soundfont: " << YamlQuoted(font) << "\n";
        y << "    preset_bank: " << (s.presetBank ? std::to_string(*s.presetBank) : "null") << "\n";
        y << "    preset_num: " << (s.presetNum ? std::to_string(*s.presetNum) : "null") << "\n";
        y << "    preset_drawn: " << YamlBool(s.presetBank.has_value()) << "\n";
        y << "    preset_candidates: " << (s.presetCandidates ? std::to_string(*s.presetCandidates) : "null") << "\n";
        y << "    audio_rendered: " << YamlBool(s.audioRendered) << "\n";
        y << "    midi_saved: " << YamlBool(!s.midiFile.empty()) << "\n";
        y << "    integrated_loudness: " << YamlNumber(s.integratedLufs, 2) << "\n";
        y << "    balance_gain_db: " << YamlNumber(s.balanceGainDb, 2) << "\n";
        y << "    notes_not_sounded: " << (s.notesNotSounded ? std::to_string(*s.notesNotSounded) : "null") << "\n";
        y << "    voices_stolen: " << (s.voicesStolen ? std::to_string(*s.voicesStolen) : "null") << "\n";
        y << "    problems:" << (s.problems.empty() ? " []\n" : "\n");
        for (const std::string& problem : s.problems) y << "      - " << YamlQuoted(problem) << "\n";
    }
    return y.str();
}

}  // namespace quavrel
