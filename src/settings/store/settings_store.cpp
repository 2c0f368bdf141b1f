// Placeholder until the settings store lands: defaults only.
#include "settings/store/settings_store.h"

#include <filesystem>

#include <QSettings>
#include <QStringList>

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
// Stand-in for the file-manager integration until the full store lands; same store and group.
std::string StoredProgramPath() {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "Tarnwick", "Quavrel");
    store.beginGroup("Settings");
    for (const QString& key : store.childKeys()) {
        if (key.compare("path", Qt::CaseInsensitive) == 0) return store.value(key).toString().toStdString();
    }
    return "";
}

}  // namespace quavrel
