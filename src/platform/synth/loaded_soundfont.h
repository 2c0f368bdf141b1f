// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A SoundFont loaded once for the whole process. Every stream gets its own synthesiser
// (so that N workers on N threads never share synthesiser state), but all of them share
// the font's sample data: the first load reads the samples into fluidsynth's process-wide
// sample cache, and a "keeper" synthesiser holds them there for as long as this object
// lives. A new stream then only parses the font's preset tables, and peak memory with
// several workers stays near one copy of the samples. For a version 3 font the cache holds
// each sample decoded from its Ogg Vorbis stream, once per process, so workers share the
// decoded samples just as they share an uncompressed font's data.
//
// The synthesiser made by the load is handed to the first stream at its rate (a single
// file costs one font parse, not two); when that stream ends, its synthesiser becomes the
// keeper. Synthesisers are never rendered with twice: a used one keeps reverb tails and
// voice state that would colour the next file.
#include <atomic>
#include <memory>
#include <string>

#include "platform/synth/audio_error.h"
#include "platform/synth/sf2_info.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

class LoadedSoundFont {
public:
    // Checks the file (our own SoundFont reader), then loads it. Null with `error` and
    // `code` when it is missing, unreadable or not a usable SoundFont (version 2 or 3).
    static std::shared_ptr<LoadedSoundFont> Load(const std::string& path, std::string& error, AudioError& code);

    const std::string& path() const { return path_; }
    const SoundFontInfo& info() const { return info_; }
    // Volume 0.0..1.0 (scales the gain of synthesisers created afterwards).
    float volume() const { return volume_.load(); }
    void setVolume(float v) { volume_.store(v); }

    // A new synthesiser with this font for one stream; callable from any thread.
    // `outputs` > 1 makes a synthesiser with that many stereo outputs (stems); such a
    // synthesiser is never lent to or kept for ordinary streams. `sharedEffects`: one reverb
    // and chorus unit for all outputs (see SynthOptions).
    std::unique_ptr<SynthInstance> createSynth(int sampleRate, bool effects, std::string& error,
                                               AudioError& code, int outputs = 1, bool sharedEffects = false,
                                               int groups = 0) const;

private:
    LoadedSoundFont() = default;
    std::string path_;
    SoundFontInfo info_;
    class Shelf;
    std::atomic<float> volume_{1.0f};
    std::shared_ptr<Shelf> shelf_;
};

}  // namespace quavrel
