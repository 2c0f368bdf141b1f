// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's words for a refused run: the desktop program's fixed text, then what was
// wrong with which path, then how to put it right with this program's options.
#include <string>
#include <vector>

#include "engine/convert_checks.h"

namespace quavrel::cli {

// One line each, without the program name in front.
std::vector<std::string> RefusalLines(const ConvertRefusal& refusal);

}  // namespace quavrel::cli
