// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/synth_instance.h"

#include <algorithm>

#include "platform/synth/memory_fonts.h"

namespace quavrel {

SynthInstance::~SynthInstance() {
    // A synthesiser kept for its samples holds the chosen font only, not a file's own.
    // Voices still sounding hold its samples: they are stopped first, so that it goes now.
    if (!stacked_.empty()) fluid_synth_all_sounds_off(synth_.get(), -1);
    for (int id : stacked_) fluid_synth_sfunload(synth_.get(), id, 0);
    if (auto sink = returnTo_.lock()) sink->keep(std::move(settings_), std::move(synth_));
    synth_.reset();  // the synthesiser goes before its settings
}

void SynthInstance::configure(bool effects, float gain) {
    fluid_synth_reverb_on(synth_.get(), -1, effects ? 1 : 0);
    fluid_synth_chorus_on(synth_.get(), -1, effects ? 1 : 0);
    fluid_synth_set_gain(synth_.get(), gain);
    options_.effects = effects;
    options_.gain = gain;
}

bool SynthInstance::stackFont(const std::string& name, int bankOffset, std::string& error) {
    TakeFluidError();
    int id = FLUID_FAILED;
    {
        const LibraryLogCapture quiet;  // libinstpatch's complaints about a DLS go to `error`
        id = fluid_synth_sfload(synth_.get(), name.c_str(), 1);
    }
    if (id == FLUID_FAILED) {
        const std::string why = TakeFluidError();
        error = why.empty() ? std::string("it is not a SoundFont fluidsynth can load") : why;
        return false;
    }
    stacked_.push_back(id);
    if (bankOffset != 0) fluid_synth_set_bank_offset(synth_.get(), id, bankOffset);
    return true;
}

std::unique_ptr<SynthInstance> SynthInstance::Create(const std::string& soundFontPath, const SynthOptions& options,
                                                     std::string& error, AudioError& code) {
    PrepareFluidSynth();
    std::unique_ptr<SynthInstance> self(new SynthInstance);
    self->options_ = options;
    self->settings_.reset(new_fluid_settings());
    if (!self->settings_) {
        error = "Cannot create the synthesiser settings";
        code = AudioError::Memory;
        return nullptr;
    }
    fluid_settings_t* s = self->settings_.get();
    fluid_settings_setnum(s, "synth.sample-rate", options.sampleRate);
    fluid_settings_setnum(s, "synth.gain", options.gain);
    fluid_settings_setint(s, "synth.polyphony", options.polyphony);
    if (options.outputs > 1) {
        // Channel i plays into audio group i and effects unit i (fluidsynth maps a channel
        // to group `channel % groups`); the channel count is a multiple of 16.
        const int outputs = std::min(options.outputs, MaxSynthOutputs);
        fluid_settings_setint(s, "synth.midi-channels", std::max(SynthMidiChannels, (outputs + 15) / 16 * 16));
        const int groups = options.groups > 0 ? std::min(options.groups, outputs) : outputs;
        fluid_settings_setint(s, "synth.audio-channels", groups);
        fluid_settings_setint(s, "synth.audio-groups", groups);
        fluid_settings_setint(s, "synth.effects-groups", options.sharedEffects ? 1 : groups);
    } else {
        fluid_settings_setint(s, "synth.midi-channels", SynthMidiChannels);
    }
    fluid_settings_setint(s, "synth.reverb.active", options.effects ? 1 : 0);
    fluid_settings_setint(s, "synth.chorus.active", options.effects ? 1 : 0);
    fluid_settings_setint(s, "synth.threadsafe-api", 0);
    // Sample data is shared between synthesisers through fluidsynth's process-wide cache;
    // pinning it would only fail for ordinary users.
    fluid_settings_setint(s, "synth.lock-memory", 0);
    fluid_settings_setint(s, "synth.dynamic-sample-loading", 0);
    fluid_settings_setint(s, "synth.verbose", 0);

    self->synth_.reset(new_fluid_synth(s));
    if (!self->synth_) {
        error = "Cannot create the synthesiser: " + TakeFluidError();
        code = AudioError::Synth;
        return nullptr;
    }
    // Before any font: fluidsynth takes loaders only then.
    AddMemoryFontLoader(self->synth_.get(), s);
    TakeFluidError();
    {
        const LibraryLogCapture quiet;
        self->fontId_ = fluid_synth_sfload(self->synth_.get(), soundFontPath.c_str(), 1);
    }
    if (self->fontId_ == FLUID_FAILED) {
        const std::string why = TakeFluidError();
        error = "Cannot load the SoundFont" + (why.empty() ? std::string() : ": " + why);
        code = AudioError::FileFormat;
        return nullptr;
    }
    fluid_synth_set_interp_method(self->synth_.get(), -1, DefaultInterpolation);
    return self;
}

}  // namespace quavrel
