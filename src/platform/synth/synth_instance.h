// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One fluidsynth synthesiser with one SoundFont loaded, rendering at one sample rate, for
// one stream. No audio driver: the owner pulls samples. Used by one thread at a time, so
// fluidsynth's own API locking is switched off.
#include <memory>
#include <string>
#include <vector>

#include "platform/synth/audio_error.h"
#include "platform/synth/fluid_support.h"

namespace quavrel {

// Synthesiser gain at font volume 1.0: General MIDI files come out at a normal listening
// level with headroom (measured against TiMidity++, see bench/README.md "Output level").
inline constexpr float DefaultSynthGain = 0.34f;

// The interpolation a renderer starts with (see bench/README.md "Interpolation").
inline constexpr int DefaultInterpolation = FLUID_INTERP_4THORDER;

// Channels: four MIDI ports of 16 channels (port meta events select the port).
inline constexpr int SynthMidiChannels = 64;

struct SynthOptions {
    int sampleRate = 44100;
    bool effects = true;         // reverb and chorus
    float gain = DefaultSynthGain;
    int polyphony = 256;
    // Stereo outputs: more than one renders every MIDI channel i to output i with its own
    // reverb and chorus (stems); the synthesiser then has at least this many channels.
    int outputs = 1;
    // With several outputs: one reverb and chorus unit for all channels instead of one each.
    bool sharedEffects = false;
    // With several outputs: fewer stereo outputs than channels, channel i playing into output
    // i % groups (several channels of one part share it and its effects); 0: one per channel.
    int groups = 0;
};

// At most this many stereo outputs (fluidsynth's limit on audio and effects groups).
inline constexpr int MaxSynthOutputs = 128;

// Takes over the handles of a synthesiser that is no longer used for rendering, so that
// it keeps holding its SoundFont's samples (see LoadedSoundFont).
class SynthHandleSink {
public:
    virtual ~SynthHandleSink() = default;
    virtual void keep(FluidSettingsPtr settings, FluidSynthPtr synth) = 0;
};

class SynthInstance {
public:
    // Loads `soundFontPath` into a new synthesiser. Sample data already loaded by another
    // synthesiser of this process for the same file is shared, not read again.
    static std::unique_ptr<SynthInstance> Create(const std::string& soundFontPath, const SynthOptions& options,
                                                 std::string& error, AudioError& code);
    ~SynthInstance();
    SynthInstance(const SynthInstance&) = delete;
    SynthInstance& operator=(const SynthInstance&) = delete;

    fluid_synth_t* synth() const { return synth_.get(); }
    const SynthOptions& options() const { return options_; }

    // Switches reverb and chorus and sets the gain of a synthesiser not yet rendered with.
    void configure(bool effects, float gain);
    // Loads the SoundFont `name` (a file, or a MemoryFontRegistration's name) on top of
    // the others, its banks moved up by `bankOffset`: its presets come first, the others'
    // where it has none. Before rendering only. False with `error` when it did not load.
    bool stackFont(const std::string& name, int bankOffset, std::string& error);
    // fluidsynth's id of the font loaded at creation, and of the last one stacked (-1: none).
    int fontId() const { return fontId_; }
    int lastStackedId() const { return stacked_.empty() ? -1 : stacked_.back(); }
    // When this instance ends, its handles go to `sink` (if it still exists) instead of
    // being deleted.
    void returnHandlesTo(std::weak_ptr<SynthHandleSink> sink) { returnTo_ = std::move(sink); }

private:
    SynthInstance() = default;
    std::weak_ptr<SynthHandleSink> returnTo_;
    SynthOptions options_;
    FluidSettingsPtr settings_;  // outlives the synthesiser (declared first)
    FluidSynthPtr synth_;
    int fontId_ = -1;
    std::vector<int> stacked_;  // unloaded before the handles go to the sink
};

}  // namespace quavrel
