// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/audio_engine.h"

#include <mutex>

#include "platform/audio/audio_output.h"
#include "platform/synth/audio_error.h"
#include "platform/synth/loaded_soundfont.h"
#include "writers/message_sink.h"

namespace quavrel {

namespace {

// The engine's state; the mutex lets worker threads take the current font while the
// main thread replaces it.
struct EngineState {
    std::mutex mutex;
    std::shared_ptr<LoadedSoundFont> font;
    std::string error = "The audio engine has not been started";
    // Preview playback (main thread only, no lock needed).
    std::shared_ptr<AudioOutput> output;
    std::string outputError;
    MessageSink* messages = nullptr;
};

EngineState& State() {
    static EngineState state;
    return state;
}

void ReleaseFont(const char* why) {
    std::shared_ptr<LoadedSoundFont> old;
    {
        std::lock_guard lock(State().mutex);
        old.swap(State().font);
        State().error = why;
    }
    // `old` is released here, outside the lock; readers still open keep their own font.
}

}  // namespace

std::string WithAudioErrorCode(const std::string& text, int code) {
    return text + "\r\n(Error code: " + std::to_string(code) + ")";
}

void InitAudio(const std::string& soundFontPath, MessageSink* playbackMessages) {
    State().messages = playbackMessages;
    if (playbackMessages && !State().output) {
        std::string error;
        AudioError code = AudioError::Ok;
        State().output = AudioOutput::Open(error, code);
        State().outputError = State().output ? std::string() : error;
        if (!State().output) playbackMessages->showMessage("", WithAudioErrorCode(ErrorInitializingAudioText, static_cast<int>(code)));
    }
    LoadSoundFont(soundFontPath);
}

void FreeAudio() {
    ReleaseFont("The audio engine has been shut down");
    // Readers still alive keep the device open until their playback streams end.
    State().output.reset();
    State().outputError.clear();
    State().messages = nullptr;
}

bool LoadSoundFont(const std::string& path) {
    // The new font is loaded before the current one goes: a file that fails to load leaves
    // the current font bound, so preview and the next batch still have one.
    std::string error;
    AudioError code = AudioError::Ok;
    std::shared_ptr<LoadedSoundFont> font = LoadedSoundFont::Load(path, error, code);
    SetLastAudioError(font ? AudioError::Ok : code);
    std::lock_guard lock(State().mutex);
    State().error = font ? std::string() : error;
    if (!font) return false;
    // The font before leaves with `font`, after the lock; readers still open keep their own.
    font.swap(State().font);
    return true;
}

bool SoundFontLoaded() { return CurrentSoundFont() != nullptr; }

std::string SoundFontError() {
    std::lock_guard lock(State().mutex);
    return State().error;
}

std::string GetSoundFontDescription() {
    auto font = CurrentSoundFont();
    return font ? "Description: " + font->info().name : "SoundFont not found!";
}

std::string GetSoundFontPresets() {
    auto font = CurrentSoundFont();
    return font ? "Presets: " + std::to_string(font->info().presetCount) : "N/A";
}

float GetSoundFontVolume() {
    auto font = CurrentSoundFont();
    return font ? font->volume() : 0.0f;
}

bool SetSoundFontVolume(float volume) {
    auto font = CurrentSoundFont();
    if (!font) {
        SetLastAudioError(AudioError::NoSoundFont);
        return false;
    }
    if (!(volume >= 0.0f && volume <= 1.0f)) {
        SetLastAudioError(AudioError::Unsupported);
        return false;
    }
    font->setVolume(volume);
    return true;
}

int AudioErrorCode() { return LastAudioErrorCode(); }

std::shared_ptr<LoadedSoundFont> CurrentSoundFont() {
    std::lock_guard lock(State().mutex);
    return State().font;
}

std::shared_ptr<AudioOutput> PlaybackOutput() { return State().output; }

std::string PlaybackError() { return State().outputError; }

void ShowAudioError(const std::string& text) {
    const int code = LastAudioErrorCode();
    if (State().messages) State().messages->showMessage("", WithAudioErrorCode(text, code));
}

}  // namespace quavrel
