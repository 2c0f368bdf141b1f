// Placeholder until the settings store lands: defaults only.
#include "settings/store/settings_store.h"

#include <filesystem>

namespace quavrel {

std::string ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : exe.parent_path().string() + "/";
}
std::string GetMyMusicFolder() { return ""; }
std::string DefaultSoundFont() { return "/usr/share/sounds/sf2/default-GM.sf2"; }
void LoadConfig(TConfig& cfg) {
    cfg = TConfig{};
    cfg.path = ProgramFolder();
    cfg.recent = cfg.path;
    cfg.output = GetMyMusicFolder();
    cfg.soundfont = DefaultSoundFont();
}
void SaveConfig(const TConfig&) {}
std::string StoredProgramPath() { return ""; }

}  // namespace quavrel
