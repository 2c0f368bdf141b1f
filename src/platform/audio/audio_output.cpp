// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace quavrel {

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string& error, AudioError& code) {
    std::unique_ptr<AudioOutput> out(new AudioOutput());
    // The sound server shows these names in its mixer.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quavrel");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Preview");
    // SDL would take SIGINT and SIGTERM for an SDL_QUIT event nobody reads: the program
    // handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    code = AudioError::Device;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("No audio output: ") + SDL_GetError();
        SetLastAudioError(code);
        return nullptr;
    }
    out->subsystem_ = true;
    if (const char* driver = SDL_GetCurrentAudioDriver()) out->driver_ = driver;
    // Checked once at start-up, so that a machine without sound says so right away.
    const SDL_AudioDeviceID probe = out->openDevice(error);
    if (probe == 0) {
        SetLastAudioError(code);
        return nullptr;  // the destructor quits the subsystem again
    }
    SDL_CloseAudioDevice(probe);
    code = AudioError::Ok;
    return out;
}

AudioOutput::~AudioOutput() {
    // Closing waits for the audio thread to end, so no callback outlives the sources.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SDL_AudioDeviceID AudioOutput::openDevice(std::string& error) {
    SDL_AudioSpec want{};
    want.freq = SampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Channels;
    want.samples = BufferFrames;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really runs at, so the
    // sources always deliver exactly this format.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = std::string("The default audio device cannot be opened: ") + SDL_GetError();
        return 0;
    }
    const std::size_t samples = static_cast<std::size_t>(have.samples) * Channels;
    if (pulled_.size() < samples) {
        pulled_.resize(samples);
        sum_.resize(samples);
    }
    return device;
}

bool AudioOutput::Play(PcmSource& source) {
    if (device_ == 0) {
        std::string error;
        device_ = openDevice(error);
        if (device_ == 0) {
            SetLastAudioError(AudioError::Device);
            return false;
        }
    }
    {
        DeviceLock lock(device_);
        if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) playing_.push_back(&source);
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Stop(PcmSource& source) {
    bool none = false;
    {
        DeviceLock lock(device_);
        playing_.erase(std::remove(playing_.begin(), playing_.end(), &source), playing_.end());
        none = playing_.empty();
    }
    // Nothing left to play: give the device back (this waits for the audio thread).
    if (none && device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

bool AudioOutput::Playing(const PcmSource& source) const {
    DeviceLock lock(device_);
    return std::find(playing_.begin(), playing_.end(), &source) != playing_.end();
}

void SDLCALL AudioOutput::Callback(void* self, Uint8* stream, int len) {
    // SDL holds the device lock around this call.
    const std::size_t frames = static_cast<std::size_t>(len) / (Channels * sizeof(std::int16_t));
    static_cast<AudioOutput*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

void AudioOutput::mix(std::int16_t* out, std::size_t frames) {
    const std::size_t samples = frames * Channels;
    if (playing_.size() == 1) {
        // The usual case, one preview: straight into the device buffer.
        const std::size_t got = playing_.front()->pull(out, frames);
        std::memset(out + got * Channels, 0, (samples - got * Channels) * sizeof(std::int16_t));
        return;
    }
    std::memset(out, 0, samples * sizeof(std::int16_t));
    if (playing_.empty() || samples > pulled_.size()) return;
    std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(samples), 0);
    for (PcmSource* source : playing_) {
        const std::size_t got = source->pull(pulled_.data(), frames) * Channels;
        for (std::size_t i = 0; i < got; ++i) sum_[i] += pulled_[i];
    }
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum_[i], -32768, 32767));
}

}  // namespace quavrel
