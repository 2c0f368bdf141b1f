#pragma once
// The main window's way to the settings store, kept in its own file so that the window's
// code does not see the store's and the audio engine's headers side by side.
#include <string>

#include "settings/store/config.h"

namespace quavrel {

// LoadConfig; throws what it throws.
void LoadSettings(TConfig& cfg);
// SaveConfig; a store that cannot be written loses the settings silently.
void SaveSettings(const TConfig& cfg);
// The running program's folder, with a trailing "/".
std::string RunningProgramFolder();

}  // namespace quavrel
