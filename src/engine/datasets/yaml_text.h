// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scalars of the YAML we write by hand (metadata.yaml): every string double-quoted, so
// that no value is ever read as a number, a boolean or a null, and the bytes are the same
// on every run.
#include <string>

namespace quavrel {

// `text` as a double-quoted YAML scalar: the JSON escapes, and \u escapes for the code
// points a YAML reader refuses raw (C1 controls, U+FEFF, U+FFFE, U+FFFF); bytes that are
// not UTF-8 become U+FFFD.
std::string YamlQuoted(const std::string& text);
// A number with `decimals` digits after the point; null when it is not finite.
std::string YamlNumber(double value, int decimals);
std::string YamlBool(bool value);

}  // namespace quavrel
