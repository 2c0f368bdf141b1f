// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide audio engine: the one default SoundFont that every render stream
// created afterwards uses, and, for the preview, the sound card. Initialise, replace and
// free it from one thread (the main thread); readers may be created on any thread, also
// while the font is replaced: each reader keeps the font it was created with.
#include <memory>
#include <string>

namespace quavrel {

class AudioOutput;
class LoadedSoundFont;
class MessageSink;

// Texts of the engine's own message boxes; the error code follows on a second line.
inline constexpr const char* ErrorInitializingAudioText = "Error initializing audio!";
inline constexpr const char* ErrorDecodeAudioText = "Error decode audio!";
// `text`, a line break, then "(Error code: <code>)".
std::string WithAudioErrorCode(const std::string& text, int code);

// Starts the engine and loads `soundFontPath` as the default font. A font that fails to
// load leaves no default font and shows nothing (the description then says so).
// With `playbackMessages` the engine also opens the default output device for preview
// playback, and shows its messages there: a device that cannot be opened is reported
// once, right here, as "Error initializing audio!" with its code, and the engine goes on
// without sound (rendering is unaffected). Without it (the command line, render tests)
// no sound card is touched.
void InitAudio(const std::string& soundFontPath, MessageSink* playbackMessages = nullptr);
// Frees the default font, closes the output device and forgets the message sink.
void FreeAudio();
// Loads `path` and makes it the default font, freeing the one before. On failure the
// font before stays the default (none at the first load) and false is returned.
bool LoadSoundFont(const std::string& path);
bool SoundFontLoaded();
// Why the last font load failed (for the command line and the SoundFont page), empty
// after a success.
std::string SoundFontError();
// "Description: <INFO name>" or "SoundFont not found!".
std::string GetSoundFontDescription();
// "Presets: <count>" or "N/A".
std::string GetSoundFontPresets();
// 0.0..1.0; 0.0 without a font. Applies to streams created afterwards.
float GetSoundFontVolume();
bool SetSoundFontVolume(float volume);

// The audio layer's error code of the last failed operation on this thread, for the
// "(Error code: N)" texts (values of AudioError, platform/synth/audio_error.h).
int AudioErrorCode();

// The current default font (null when none), for the streams that render with it.
std::shared_ptr<LoadedSoundFont> CurrentSoundFont();

// The output device for the readers' playback streams; null when the engine runs without
// playback or the device could not be opened. Main thread.
std::shared_ptr<AudioOutput> PlaybackOutput();
// Why the output device could not be opened at InitAudio (the sound library's reason);
// empty when it opened or was not asked for.
std::string PlaybackError();
// Shows `text` with the last audio error code through the engine's message sink
// (caption-less, like every message of the MIDI source). Main thread.
void ShowAudioError(const std::string& text);

}  // namespace quavrel
