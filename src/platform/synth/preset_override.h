// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Presets played instead of the ones a song selects: for a song channel and the bank and
// program it selects there (bank 128 for the kit of a drum channel), the preset of another
// (or the same) SoundFont that plays it. The timbre variants of a piece are made this way:
// the song stays as it is, only the sound of each part changes.
//
// A renderer given an override loads the pool fonts it names on top of its synthesiser with
// their banks moved out of reach (PoolBankOffset), so that ordinary program changes never
// find them, and selects the chosen presets by font id wherever the song selects a program.
#include <fluidsynth.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

// Banks of pool fonts are moved this far up: beyond the 14-bit banks a song can select.
inline constexpr int PoolBankOffset = 20000;

struct PresetChoice {
    int songChannel = 0;  // port * 16 + channel
    int bank = 0;         // as the song selects it; 128 for a drum channel's kit
    int program = 0;
    std::string font;     // the pool font's path; empty: the synthesiser's own (main) font
    int fontBank = 0;
    int fontProgram = 0;
};

class PresetOverride {
public:
    explicit PresetOverride(std::vector<PresetChoice> choices);
    const std::vector<PresetChoice>& choices() const { return choices_; }
    const PresetChoice* find(int songChannel, int bank, int program) const;
    // The pool fonts the choices name, each once, in the order first named.
    const std::vector<std::string>& fonts() const { return fonts_; }

private:
    std::vector<PresetChoice> choices_;
    std::vector<std::string> fonts_;
};

// An override bound to one synthesiser: its fonts' ids there, and per synthesiser channel
// the program the song last selected (fluidsynth's own record then holds the chosen one).
class BoundPresetOverride {
public:
    // `fontIds`: per override.fonts(); `mainFont`: the id of the synthesiser's own font;
    // `songChannelOf`: per synthesiser channel, the song channel it follows.
    BoundPresetOverride(std::shared_ptr<const PresetOverride> override, std::vector<int> fontIds, int mainFont,
                        std::vector<int> songChannelOf);
    // After fluid_synth_program_change(channel, program): selects the chosen preset when the
    // override has one for what the song selected (its bank as fluidsynth keeps it; 128 on a
    // drum channel). True when it did.
    bool apply(fluid_synth_t* synth, int channel, bool drum, int program);
    // After a reset of the synthesiser: every channel is back at the song's defaults.
    void reset() { std::fill(songProgram_.begin(), songProgram_.end(), -1); }
    // The song's own program on `channel` where the override replaced it.
    std::optional<int> songProgram(int channel) const;
    int songChannelOf(int channel) const;

private:
    std::shared_ptr<const PresetOverride> override_;
    std::vector<int> fontIds_;
    int mainFont_;
    std::vector<int> songChannelOf_;
    std::vector<int> songProgram_;  // -1: not replaced
};

}  // namespace quavrel
