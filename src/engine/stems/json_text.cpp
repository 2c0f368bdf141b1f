// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/json_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quavrel {

namespace {

// Length of the valid UTF-8 sequence at `i`, 0 when it is not one: overlong forms,
// surrogates and code points past U+10FFFF are not (a JSON reader would refuse them).
std::size_t Utf8At(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    const std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    unsigned code = c & (0x7Fu >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next >> 6) != 0x2) return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr unsigned Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Smallest[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// The string literal starting at json[at] (a quote); `at` moves past it.
std::string ReadString(const std::string& json, std::size_t& at) {
    std::string out;
    for (++at; at < json.size() && json[at] != '"'; ++at) {
        if (json[at] != '\\' || at + 1 >= json.size()) {
            out += json[at];
            continue;
        }
        const char e = json[++at];
        if (e == 'n') out += '\n';
        else if (e == 't') out += '\t';
        else if (e == 'r') out += '\r';
        else if (e == 'u' && at + 4 < json.size()) {
            const unsigned code = static_cast<unsigned>(std::stoul(json.substr(at + 1, 4), nullptr, 16));
            at += 4;
            if (code < 0x80) out += static_cast<char>(code);
            else out += "\xEF\xBF\xBD";
        } else out += e;
    }
    ++at;
    return out;
}

}  // namespace

std::string JsonQuoted(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8At(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(text, i, n);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    return out + "\"";
}

std::string FixedNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    if (value == 0.0) value = 0.0;  // no "-0.000"
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, result.ptr);
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
    return text;
}

std::string JsonStrings(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + JsonQuoted(values[i]);
    return out + "]";
}

std::vector<std::string> JsonListValues(const std::string& json, const std::string& key) {
    std::vector<std::string> values;
    const std::string marker = "\"" + key + "\": [";
    for (std::size_t at = json.find(marker); at != std::string::npos; at = json.find(marker, at)) {
        at += marker.size();
        while (at < json.size() && json[at] != ']') {
            if (json[at] == '"') values.push_back(ReadString(json, at));
            else ++at;
        }
    }
    return values;
}

std::optional<std::string> JsonStringValue(const std::string& json, const std::string& key) {
    const std::string marker = "\"" + key + "\": \"";
    std::size_t at = json.find(marker);
    if (at == std::string::npos) return std::nullopt;
    at += marker.size() - 1;
    return ReadString(json, at);
}

}  // namespace quavrel
