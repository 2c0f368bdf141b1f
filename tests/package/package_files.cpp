// SPDX-License-Identifier: GPL-3.0-or-later
#include "package_files.h"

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

}  // namespace quavrel::test
