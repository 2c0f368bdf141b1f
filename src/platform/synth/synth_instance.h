#pragma once
// One fluidsynth synthesiser with one SoundFont loaded, rendering at one sample rate, for
// one stream. No audio driver: the owner pulls samples. Used by one thread at a time, so
// fluidsynth's own API locking is switched off.
#include <memory>
#include <string>

#include "platform/synth/audio_error.h"
#include "platform/synth/fluid_support.h"

namespace quavrel {

// Synthesiser gain at font volume 1.0: General MIDI files come out at a normal listening
// level with headroom (measured against TiMidity++, see bench/README.md "Output level").
inline constexpr float DefaultSynthGain = 0.45f;

// Channels: four MIDI ports of 16 channels (port meta events select the port).
inline constexpr int SynthMidiChannels = 64;

struct SynthOptions {
    int sampleRate = 44100;
    bool effects = true;         // reverb and chorus
    float gain = DefaultSynthGain;
    int polyphony = 256;
};

class SynthInstance {
public:
    // Loads `soundFontPath` into a new synthesiser. Sample data already loaded by another
    // synthesiser of this process for the same file is shared, not read again.
    static std::unique_ptr<SynthInstance> Create(const std::string& soundFontPath, const SynthOptions& options,
                                                 std::string& error, AudioError& code);
    fluid_synth_t* synth() const { return synth_.get(); }
    const SynthOptions& options() const { return options_; }
    int fontId() const { return fontId_; }

private:
    SynthInstance() = default;
    SynthOptions options_;
    FluidSettingsPtr settings_;  // outlives the synthesiser (declared first)
    FluidSynthPtr synth_;
    int fontId_ = -1;
};

}  // namespace quavrel
