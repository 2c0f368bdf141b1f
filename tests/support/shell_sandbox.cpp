// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shell_sandbox.h"

#include <sys/stat.h>

#include <QSettings>
#include <QString>
#include <filesystem>

namespace quavrel::test {

namespace fs = std::filesystem;

void ShellSandbox::SetUp() {
    for (const char* folder : {"home", "data", "config", "system-config", "bin", "music", "prog"}) {
        fs::create_directories(dir_.file(folder));
    }
    env_ = {{"HOME", dir_.file("home")},
            {"XDG_DATA_HOME", dir_.file("data")},
            {"XDG_CONFIG_HOME", dir_.file("config")},
            {"XDG_CONFIG_DIRS", dir_.file("system-config")},
            {"PATH", dir_.file("bin") + ":/usr/bin:/bin"}};
}

void ShellSandbox::StoreProgramFolder(const std::string& folder, const std::string& key) {
    QSettings store(QString::fromStdString(path("config/Tarnwick/Quavrel.conf")), QSettings::IniFormat);
    store.beginGroup("Settings");
    store.setValue(QString::fromStdString(key), QString::fromStdString(folder));
    store.endGroup();
    store.sync();
    ASSERT_EQ(store.status(), QSettings::NoError);
}

std::map<std::string, std::string> ShellSandbox::Snapshot(std::initializer_list<const char*> roots) const {
    std::map<std::string, std::string> files;
    for (const char* root : roots) {
        for (const auto& entry : fs::recursive_directory_iterator(path(root))) {
            if (!entry.is_regular_file()) continue;
            files[fs::relative(entry.path(), dir_.path()).string()] =
                ReadFileBytes(entry.path().string()) + "|mode=" + std::to_string(ModeOf(entry.path().string()));
        }
    }
    return files;
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace quavrel::test
