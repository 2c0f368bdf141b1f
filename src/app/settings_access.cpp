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

void SaveSettings(const TConfig& cfg, const SettingsLoad& load) {
    try {
        SaveConfig(cfg, UnloadedValues{load.asLoaded, load.unloaded});
    } catch (const std::exception&) {
    }
}

std::string RunningProgramFolder() { return ProgramFolder(); }

}  // namespace quavrel
