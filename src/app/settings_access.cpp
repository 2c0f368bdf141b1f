// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_access.h"

#include "settings/store/settings_store.h"
#include "writers/option_ranges.h"

namespace quavrel {

void LoadSettings(TConfig& cfg, SettingsLoad& load) {
    std::vector<ReplacedValue> replaced;
    // A replaced value stays in the store as it was, as one of the wrong type does, until
    // the user changes that setting.
    auto remember = [&](std::vector<std::string> unloaded) {
        load = {cfg, std::move(unloaded), {}};
        if (std::string unreadable = UnreadableStoreText(); !unreadable.empty()) load.outOfRange.push_back(unreadable);
        for (const ReplacedValue& value : replaced) {
            load.unloaded.push_back(value.name);
            load.outOfRange.push_back(DescribeReplacedValue(value));
        }
    };
    try {
        LoadConfig(cfg, &replaced, ReplaceOutOfRangeOptions);
        remember({});
    } catch (const InvalidDataType& e) {
        remember(e.names);
        throw;
    }
}

void SaveSettings(const TConfig& cfg, const SettingsLoad& load, bool changedOnly) {
    try {
        // Every value named here is left as stored when it is unchanged since the load.
        SaveConfig(cfg, UnloadedValues{load.asLoaded, changedOnly ? StoredValueNames() : load.unloaded});
    } catch (const std::exception&) {
    }
}

std::string RunningProgramFolder() { return ProgramFolder(); }

}  // namespace quavrel
