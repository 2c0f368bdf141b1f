// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored settings as the converter uses them: the defaults of a run, and --save.
#include <string>
#include <vector>

#include "settings/store/config.h"

namespace quavrel::cli {

// Fills `cfg` from the store; the reason when the store cannot be read at all. A value out
// of its range or of the wrong type (`maxtail=1e308`) takes its default, with a line for it
// in `warnings`.
std::string LoadStoredSettings(TConfig& cfg, std::vector<std::string>& warnings);
void StoreSettings(const TConfig& cfg);

}  // namespace quavrel::cli
