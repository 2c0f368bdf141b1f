#pragma once
// The process-wide audio engine: the one default SoundFont that every render stream
// created afterwards uses. Initialise, replace and free it from one thread (the main
// thread); readers may be created on any thread, also while the font is replaced: each
// reader keeps the font it was created with.
#include <memory>
#include <string>

namespace quavrel {

class LoadedSoundFont;

// Starts the engine and loads `soundFontPath` as the default font. A font that fails to
// load leaves no default font and shows nothing (the description then says so).
void InitAudio(const std::string& soundFontPath);
void FreeAudio();
// Frees the current default font, then loads `path`; false (and no font) on failure.
bool LoadSoundFont(const std::string& path);
bool SoundFontLoaded();
// Why the last font load failed (for the command line), empty after a success.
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
std::shared_ptr<LoadedSoundFont> DefaultSoundFont();

}  // namespace quavrel
