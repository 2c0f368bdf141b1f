// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/datasets/yaml_text.h"

#include <cstdio>

#include "engine/stems/json_text.h"

namespace quavrel {

namespace {

// The code point of the (valid) UTF-8 sequence at `i`, and its length in `n`.
unsigned CodePointAt(const std::string& s, std::size_t i, std::size_t& n) {
    const auto c = static_cast<unsigned char>(s[i]);
    n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    unsigned code = n == 1 ? c : c & (0x7Fu >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    return code;
}

bool RefusedRaw(unsigned code) {
    return (code >= 0x7F && code <= 0x9F) || code == 0xFEFF || code == 0xFFFE || code == 0xFFFF;
}

}  // namespace

std::string YamlQuoted(const std::string& text) {
    // A JSON string literal is a YAML double-quoted scalar; what JSON writes raw but YAML
    // does not take raw is escaped once more.
    const std::string json = JsonQuoted(text);
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size();) {
        std::size_t n = 1;
        const unsigned code = CodePointAt(json, i, n);
        if (RefusedRaw(code)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", code);
            out += escaped;
        } else {
            out.append(json, i, n);
        }
        i += n;
    }
    return out;
}

std::string YamlNumber(double value, int decimals) { return FixedNumber(value, decimals); }

std::string YamlBool(bool value) { return value ? "true" : "false"; }

}  // namespace quavrel
