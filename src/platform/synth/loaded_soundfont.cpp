#include "platform/synth/loaded_soundfont.h"

#include <filesystem>

namespace quavrel {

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
    SynthOptions keeper;
    keeper.effects = false;
    keeper.polyphony = 1;
    font->keeper_ = SynthInstance::Create(font->path_, keeper, error, code);
    if (!font->keeper_) return nullptr;
    return font;
}

std::unique_ptr<SynthInstance> LoadedSoundFont::createSynth(int sampleRate, bool effects, std::string& error,
                                                            AudioError& code) const {
    SynthOptions options;
    options.sampleRate = sampleRate;
    options.effects = effects;
    options.gain = DefaultSynthGain * volume();
    return SynthInstance::Create(path_, options, error, code);
}

}  // namespace quavrel
