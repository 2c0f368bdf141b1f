#pragma once
// A SoundFont loaded once for the whole process. Every stream gets its own synthesiser
// (so that N workers on N threads never share synthesiser state), but all of them share
// the font's sample data: the first load reads the samples into fluidsynth's process-wide
// sample cache, and a "keeper" synthesiser holds them there for as long as this object
// lives. A new stream then only parses the font's preset tables, and peak memory with
// several workers stays near one copy of the samples.
#include <atomic>
#include <memory>
#include <string>

#include "platform/synth/audio_error.h"
#include "platform/synth/sf2_info.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

class LoadedSoundFont {
public:
    // Checks the file (our own SF2 reader), then loads it. Null with `error` and `code`
    // when it is missing, unreadable or not a SoundFont 2 file.
    static std::shared_ptr<LoadedSoundFont> Load(const std::string& path, std::string& error, AudioError& code);

    const std::string& path() const { return path_; }
    const SoundFontInfo& info() const { return info_; }
    // Volume 0.0..1.0 (scales the gain of synthesisers created afterwards).
    float volume() const { return volume_.load(); }
    void setVolume(float v) { volume_.store(v); }

    // A new synthesiser with this font for one stream; callable from any thread.
    std::unique_ptr<SynthInstance> createSynth(int sampleRate, bool effects, std::string& error,
                                               AudioError& code) const;

private:
    LoadedSoundFont() = default;
    std::string path_;
    SoundFontInfo info_;
    std::atomic<float> volume_{1.0f};
    std::unique_ptr<SynthInstance> keeper_;
};

}  // namespace quavrel
