// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `quavrel --help` and `quavrel --version`: answered before any window or display is
// touched, so they work on a server, over ssh and in scripts.
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

// The texts of --help and --version.
std::string ProgramHelpText();
std::string ProgramVersionText();

// When the first argument asks for help or the version: the text to print on stdout (the
// program then ends with 0). Any other first argument, or none, gives nullopt.
std::optional<std::string> InformationAsked(const std::vector<std::string>& arguments);

}  // namespace quavrel
