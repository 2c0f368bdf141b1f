// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quavrel-convert: the command-line converter's entry, separate from main() for tests.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/exit_codes.h"

namespace quavrel::cli {

// What main() finds out about where it runs.
struct Terminal {
    bool interactive = false;  // stdout is a terminal: live progress display
    int width = 80;            // its columns
    bool errorInteractive = false;  // stderr is a terminal: the live display when stdout is the report
    int errorWidth = 80;
    int cores = 1;             // the default of --jobs
};

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Terminal& terminal = {});

}  // namespace quavrel::cli
