// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stored_settings.h"

#include <exception>

#include "settings/store/settings_store.h"

namespace quavrel::cli {

std::string LoadStoredSettings(TConfig& cfg, std::vector<std::string>& warnings) {
    std::vector<ReplacedValue> replaced;
    std::string error;
    try {
        LoadConfig(cfg, &replaced);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (std::string unreadable = UnreadableStoreText(); !unreadable.empty()) warnings.push_back(unreadable);
    for (const ReplacedValue& value : replaced) warnings.push_back(DescribeReplacedValue(value));
    return error;
}

void StoreSettings(const TConfig& cfg) { SaveConfig(cfg); }

}  // namespace quavrel::cli
