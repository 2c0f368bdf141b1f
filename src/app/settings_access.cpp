#include "app/settings_access.h"

#include "settings/store/settings_store.h"

namespace quavrel {

void LoadSettings(TConfig& cfg, SettingsLoad& load) {
    try {
        LoadConfig(cfg);
        load = {cfg, {}};
    } catch (const InvalidDataType& e) {
        load = {cfg, e.names};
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
