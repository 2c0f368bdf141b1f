// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The manual pages of the three programs, in man(7) markup. quavrel-convert's and
// quavrel-shell's are made from the very tables their --help texts come from, so the two
// cannot disagree.
#include <string>

namespace quavrel::docs {

std::string QuavrelPage(const std::string& version);
std::string ConvertPage(const std::string& version);
std::string ShellPage(const std::string& version, const std::string& installPrefix);

// `text` safe as man(7) running text: backslashes doubled as \e, a line never starting with
// a control character, hyphens of options as minus signs where `minus` is set.
std::string Escaped(const std::string& text, bool minus = false);

}  // namespace quavrel::docs
