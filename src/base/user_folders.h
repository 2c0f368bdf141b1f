// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current user's folders as the XDG base directory rules name them. Shared by the shell
// extension (its entries) and the engine (its cache), so both read the variables alike.
#include <string>

namespace quavrel {

// The XDG variable `variable` when it holds an absolute path (relative values are to be
// ignored), else `fallback`.
std::string XdgFolder(const char* variable, const std::string& fallback);

// $HOME when it is absolute, else the home folder of the password database; empty when
// neither names one.
std::string HomeFolder();

}  // namespace quavrel
