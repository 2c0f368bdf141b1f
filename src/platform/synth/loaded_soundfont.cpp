// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/loaded_soundfont.h"

#include <filesystem>
#include <mutex>

namespace quavrel {

// Holds the synthesiser that keeps the samples loaded: first the unused one made by the
// load (lent to the first stream that fits), later the handles of a finished stream's.
class LoadedSoundFont::Shelf : public SynthHandleSink {
public:
    std::unique_ptr<SynthInstance> takeFresh(int sampleRate) {
        std::lock_guard lock(mutex_);
        if (!fresh_ || fresh_->options().sampleRate != sampleRate) return nullptr;
        return std::move(fresh_);
    }
    void putFresh(std::unique_ptr<SynthInstance> synth) {
        std::lock_guard lock(mutex_);
        fresh_ = std::move(synth);
    }
    void keep(FluidSettingsPtr settings, FluidSynthPtr synth) override {
        {
            std::lock_guard lock(mutex_);
            if (!fresh_ && !heldSynth_) {
                heldSettings_ = std::move(settings);
                heldSynth_ = std::move(synth);
                return;
            }
        }
        synth.reset();  // not needed: deleted outside the lock, before its settings
        settings.reset();
    }
    ~Shelf() override {
        fresh_.reset();
        heldSynth_.reset();
        heldSettings_.reset();
    }

private:
    std::mutex mutex_;
    std::unique_ptr<SynthInstance> fresh_;
    FluidSettingsPtr heldSettings_;
    FluidSynthPtr heldSynth_;
};

std::shared_ptr<LoadedSoundFont> LoadedSoundFont::Load(const std::string& path, std::string& error, AudioError& code) {
    std::shared_ptr<LoadedSoundFont> font(new LoadedSoundFont);
    // One spelling of the path for every load: fluidsynth's sample cache is keyed by it.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    font->path_ = ec ? path : absolute.lexically_normal().string();
    font->info_ = ReadSoundFontInfo(font->path_);
    if (!font->info_.ok) {
        error = font->info_.error;
        code = font->info_.code;
        return nullptr;
    }
    auto first = SynthInstance::Create(font->path_, SynthOptions{}, error, code);
    if (!first) return nullptr;
    font->shelf_ = std::make_shared<Shelf>();
    font->shelf_->putFresh(std::move(first));
    return font;
}

std::unique_ptr<SynthInstance> LoadedSoundFont::createSynth(int sampleRate, bool effects, std::string& error,
                                                            AudioError& code, int outputs, bool sharedEffects,
                                                            int groups) const {
    SynthOptions options;
    options.sampleRate = sampleRate;
    options.effects = effects;
    options.gain = DefaultSynthGain * volume();
    options.outputs = outputs;
    options.sharedEffects = sharedEffects;
    options.groups = groups;
    // The samples stay loaded by the shelf's synthesiser, so a fresh one only parses presets.
    if (outputs > 1) return SynthInstance::Create(path_, options, error, code);
    auto synth = shelf_->takeFresh(sampleRate);
    if (synth) {
        synth->configure(options.effects, options.gain);
    } else {
        synth = SynthInstance::Create(path_, options, error, code);
        if (!synth) return nullptr;
    }
    synth->returnHandlesTo(shelf_);
    return synth;
}

}  // namespace quavrel
