// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's way to the settings store, kept in its own file so that the window's
// code does not see the store's and the audio engine's headers side by side.
#include <string>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

// The values a load could not take (wrong type, or out of range and replaced by the
// default) and the record as the load left it; `outOfRange` says what was replaced (and
// that the file did not parse, when it did not).
struct SettingsLoad {
    TConfig asLoaded;
    std::vector<std::string> unloaded;
    std::vector<std::string> outOfRange;
};

// LoadConfig: loads every value it can and fills `load`; then throws, with the message
// for the first value of the wrong type, when there was one.
void LoadSettings(TConfig& cfg, SettingsLoad& load);
// SaveConfig, leaving the values `load` could not take as stored unless they changed; a
// store that cannot be written loses the settings silently.
// `changedOnly`: only the values that differ from the load are written, so a second window
// leaves what another window saved meanwhile.
void SaveSettings(const TConfig& cfg, const SettingsLoad& load, bool changedOnly = false);
// The running program's folder, with a trailing "/".
std::string RunningProgramFolder();

}  // namespace quavrel
