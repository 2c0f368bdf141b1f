// Placeholder until the synthesiser layer lands.
#include "engine/audio_engine.h"

namespace quavrel {
void InitAudio(const std::string&) {}
void FreeAudio() {}
bool LoadSoundFont(const std::string&) { return false; }
bool SoundFontLoaded() { return false; }
std::string SoundFontError() { return "not built yet"; }
std::string GetSoundFontDescription() { return "SoundFont not found!"; }
std::string GetSoundFontPresets() { return "N/A"; }
float GetSoundFontVolume() { return 0.0f; }
bool SetSoundFontVolume(float) { return false; }
}  // namespace quavrel
