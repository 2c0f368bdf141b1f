// SPDX-License-Identifier: GPL-3.0-or-later
#include "package_files.h"

#include <filesystem>
#include <sstream>

#include "support/temp_dir.h"

namespace quavrel::test {

std::set<std::string> PackageFiles(const std::string& deb) {
    std::string list;
    RunProgram({"dpkg-deb", "-c", deb}, &list, false);
    std::set<std::string> files;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(" ./");
        if (at == std::string::npos || line.ends_with("/")) continue;
        std::string path = line.substr(at + 1);
        if (const std::size_t arrow = path.find(" -> "); arrow != std::string::npos) path.erase(arrow);
        files.insert(path);
    }
    return files;
}

namespace {

std::set<std::string> FilesBelow(const std::string& root) {
    std::set<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string relative = "./" + std::filesystem::relative(it->path(), root).string();
        if (relative.rfind("./var/lib/dpkg", 0) == 0) continue;
        if (!it->is_directory() || it->is_symlink()) files.insert(relative);
    }
    return files;
}

}  // namespace

InstallAndPurge InstallThenPurge(const std::string& deb, const std::string& root, std::string* log) {
    std::filesystem::create_directories(root + "/var/lib/dpkg/info");
    std::filesystem::create_directories(root + "/var/lib/dpkg/updates");
    WriteFileBytes(root + "/var/lib/dpkg/status", "");
    const std::vector<std::string> dpkg = {"dpkg", "--root=" + root, "--force-depends", "--force-not-root",
                                           "--force-script-chrootless", "--log=/dev/null"};
    std::vector<std::string> install = dpkg, purge = dpkg;
    install.insert(install.end(), {"-i", deb});
    purge.insert(purge.end(), {"--purge", "quavrel"});
    InstallAndPurge result;
    std::string out;
    RunProgram(install, &out, true);
    result.installed = FilesBelow(root);
    *log = out;
    RunProgram(purge, &out, true);
    *log += out;
    result.leftAfterPurge = FilesBelow(root);
    return result;
}

}  // namespace quavrel::test
