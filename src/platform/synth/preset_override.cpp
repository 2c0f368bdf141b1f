// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/preset_override.h"

#include <algorithm>

namespace quavrel {

PresetOverride::PresetOverride(std::vector<PresetChoice> choices) : choices_(std::move(choices)) {
    for (const PresetChoice& c : choices_)
        if (!c.font.empty() && std::find(fonts_.begin(), fonts_.end(), c.font) == fonts_.end()) fonts_.push_back(c.font);
}

const PresetChoice* PresetOverride::find(int songChannel, int bank, int program) const {
    for (const PresetChoice& c : choices_)
        if (c.songChannel == songChannel && c.bank == bank && c.program == program) return &c;
    return nullptr;
}

BoundPresetOverride::BoundPresetOverride(std::shared_ptr<const PresetOverride> override, std::vector<int> fontIds,
                                         int mainFont, std::vector<int> songChannelOf)
    : override_(std::move(override)),
      fontIds_(std::move(fontIds)),
      mainFont_(mainFont),
      songChannelOf_(std::move(songChannelOf)),
      songProgram_(songChannelOf_.size(), -1) {}

int BoundPresetOverride::songChannelOf(int channel) const {
    return channel >= 0 && static_cast<std::size_t>(channel) < songChannelOf_.size()
               ? songChannelOf_[static_cast<std::size_t>(channel)]
               : -1;
}

std::optional<int> BoundPresetOverride::songProgram(int channel) const {
    if (channel < 0 || static_cast<std::size_t>(channel) >= songProgram_.size()) return std::nullopt;
    const int program = songProgram_[static_cast<std::size_t>(channel)];
    return program >= 0 ? std::optional<int>(program) : std::nullopt;
}

bool BoundPresetOverride::apply(fluid_synth_t* synth, int channel, bool drum, int program) {
    const int songChannel = songChannelOf(channel);
    if (songChannel < 0) return false;
    int font = 0, bank = 0, selected = 0;
    if (fluid_synth_get_program(synth, channel, &font, &bank, &selected) != FLUID_OK) return false;
    songProgram_[static_cast<std::size_t>(channel)] = -1;
    const PresetChoice* choice = override_->find(songChannel, drum ? 128 : bank, program);
    if (!choice) return false;
    int fontId = mainFont_, fontBank = choice->fontBank;
    if (!choice->font.empty()) {
        const auto at = std::find(override_->fonts().begin(), override_->fonts().end(), choice->font);
        const auto index = static_cast<std::size_t>(at - override_->fonts().begin());
        if (index >= fontIds_.size()) return false;
        fontId = fontIds_[index];
        fontBank += PoolBankOffset;
    }
    if (fluid_synth_program_select(synth, channel, fontId, fontBank, choice->fontProgram) != FLUID_OK) return false;
    // fluidsynth now keeps the chosen bank and program as the channel's: its bank goes back to
    // the song's (a later program change looks there), its program is kept here.
    fluid_synth_bank_select(synth, channel, bank);
    songProgram_[static_cast<std::size_t>(channel)] = program;
    return true;
}

}  // namespace quavrel
