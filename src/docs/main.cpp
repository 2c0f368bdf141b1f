// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-docs: writes the manual pages quavrel.1, quavrel-convert.1 and quavrel-shell.1 and
// the bash completion of quavrel-convert into a folder, and the file managers' system-wide
// entries below its "share" subfolder (a build step; the program itself is not installed).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docs/bash_completion.h"
#include "docs/man_pages.h"
#include "shellext/registration/registration.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quavrel-docs OUTPUT-FOLDER VERSION INSTALL-PREFIX\n");
        return 2;
    }
    const std::string folder = argv[1], version = argv[2], prefix = argv[3];
    std::vector<std::pair<std::string, std::string>> outputs = {
        {"quavrel.1", quavrel::docs::QuavrelPage(version)},
        {"quavrel-convert.1", quavrel::docs::ConvertPage(version)},
        {"quavrel-shell.1", quavrel::docs::ShellPage(version, prefix)},
        {"quavrel-convert.bash", quavrel::docs::ConvertCompletion()},
    };
    // The entries call the installed quavrel-shell.
    const std::string root = prefix == "/" ? std::string() : prefix;
    for (const quavrel::shell::PackagedEntry& entry : quavrel::shell::PackagedEntries(root + "/bin/quavrel-shell")) {
        outputs.emplace_back("share/" + entry.path, entry.content);
    }
    for (const auto& [name, text] : outputs) {
        const std::string path = folder + "/" + name;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "quavrel-docs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
