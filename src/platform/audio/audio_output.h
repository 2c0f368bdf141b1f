// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound card for the preview: the default output device through SDL2 at 44100 Hz,
// stereo, signed 16-bit, mixing every stream that is playing on it. Open checks once that
// the device can be had; the device itself is held only while something plays, so an idle
// program keeps no stream open on the sound server (SDL would feed it silence).
//
// SDL picks the driver (PulseAudio, PipeWire, ALSA...); SDL_AUDIODRIVER=dummy gives a
// device that consumes samples in real time without a sound card, which the tests use.
// Open, Play, Stop and destruction belong to one thread (the main thread); sources are
// pulled on SDL's audio thread.
#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/pcm_source.h"
#include "platform/synth/audio_error.h"

namespace quavrel {

class AudioOutput {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int Channels = 2;
    // Frames per device buffer: about 23 ms at 44100 Hz, short enough for a prompt Stop.
    static constexpr int BufferFrames = 1024;

    // Starts SDL's audio and checks that the default output device opens. Null, with
    // `error` (SDL's reason) and `code` (AudioError::Device), when there is no usable device.
    static std::unique_ptr<AudioOutput> Open(std::string& error, AudioError& code);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    int sampleRate() const { return SampleRate; }
    // The SDL driver in use ("pulseaudio", "alsa", "dummy"...).
    const std::string& driver() const { return driver_; }

    // Starts pulling `source` (not owned; stays valid until Stop), opening the device when
    // nothing played. False (last audio error AudioError::Device) when the device cannot be
    // opened now. Playing twice is a no-op.
    bool Play(PcmSource& source);
    // Stops pulling `source`; once this returns the audio thread no longer touches it. The
    // last source to stop closes the device.
    void Stop(PcmSource& source);
    bool Playing(const PcmSource& source) const;
    // The device is held (something plays).
    bool DeviceOpen() const { return device_ != 0; }

    // Holds the audio thread off while `work` runs, for changes to a playing source
    // (seeking, reading its position).
    template <class Work>
    auto Locked(Work&& work) const {
        DeviceLock lock(device_);  // no audio thread, nothing to hold off, while closed
        return work();
    }

private:
    struct DeviceLock {
        explicit DeviceLock(SDL_AudioDeviceID d) : device(d) {
            if (device != 0) SDL_LockAudioDevice(device);
        }
        ~DeviceLock() {
            if (device != 0) SDL_UnlockAudioDevice(device);
        }
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;
        SDL_AudioDeviceID device;
    };

    AudioOutput() = default;
    // Opens the default device (paused); 0 with SDL's reason in `error` when it cannot.
    SDL_AudioDeviceID openDevice(std::string& error);
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    void mix(std::int16_t* out, std::size_t frames);

    bool subsystem_ = false;       // SDL's audio subsystem is ours to quit
    SDL_AudioDeviceID device_ = 0;  // open only while a source plays
    std::string driver_;
    // Guarded by the device lock; the audio thread reads them in the callback.
    std::vector<PcmSource*> playing_;
    std::vector<std::int16_t> pulled_;
    std::vector<std::int32_t> sum_;
};

}  // namespace quavrel
