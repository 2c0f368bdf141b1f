#pragma once
// The stored settings as the converter uses them: the defaults of a run, and --save.
#include <string>

#include "settings/store/config.h"

namespace quavrel::cli {

// Fills `cfg` from the store; the reason when the store holds a value of the wrong type.
std::string LoadStoredSettings(TConfig& cfg);
void StoreSettings(const TConfig& cfg);

}  // namespace quavrel::cli
