// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-docs: writes the manual pages quavrel.1, quavrel-convert.1 and quavrel-shell.1 and
// the bash completion of quavrel-convert into a folder (a build step; not installed).
#include <cstdio>
#include <fstream>
#include <string>

#include "docs/bash_completion.h"
#include "docs/man_pages.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: quavrel-docs OUTPUT-FOLDER VERSION INSTALL-PREFIX\n");
        return 2;
    }
    const std::string folder = argv[1], version = argv[2], prefix = argv[3];
    const std::pair<const char*, std::string> outputs[] = {
        {"quavrel.1", quavrel::docs::QuavrelPage(version)},
        {"quavrel-convert.1", quavrel::docs::ConvertPage(version)},
        {"quavrel-shell.1", quavrel::docs::ShellPage(version, prefix)},
        {"quavrel-convert.bash", quavrel::docs::ConvertCompletion()},
    };
    for (const auto& [name, text] : outputs) {
        const std::string path = folder + "/" + name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "quavrel-docs: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
