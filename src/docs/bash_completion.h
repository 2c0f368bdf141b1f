// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bash completion for quavrel-convert, made from its option table: option names, the listed
// values of an option that takes one from a list, folders and files where a path belongs.
#include <string>

namespace quavrel::docs {

std::string ConvertCompletion();

}  // namespace quavrel::docs
