// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order in which names are shown and processed: by name, ignoring letter case, with runs
// of digits compared by their value ("2.mid" before "10.mid"), so a folder's files come in
// the order a person numbering them meant, the same on every disk.
#include <string_view>

namespace quavrel {

// True when `a` comes before `b`. ASCII letters compare without case; other bytes (UTF-8
// included) by value, which keeps code-point order. Names equal under these rules ("a" and
// "A", "01" and "1") are ordered by their bytes, so the order is total and repeatable.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace quavrel
