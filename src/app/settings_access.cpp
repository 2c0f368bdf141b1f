#include "app/settings_access.h"

#include "settings/store/settings_store.h"

namespace quavrel {

void LoadSettings(TConfig& cfg) { LoadConfig(cfg); }

void SaveSettings(const TConfig& cfg) {
    try {
        SaveConfig(cfg);
    } catch (const std::exception&) {
    }
}

std::string RunningProgramFolder() { return ProgramFolder(); }

}  // namespace quavrel
