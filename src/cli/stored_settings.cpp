#include "cli/stored_settings.h"

#include <exception>

#include "settings/store/settings_store.h"

namespace quavrel::cli {

std::string LoadStoredSettings(TConfig& cfg) {
    try {
        LoadConfig(cfg);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void StoreSettings(const TConfig& cfg) { SaveConfig(cfg); }

}  // namespace quavrel::cli
