// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/registration/entry_quoting.h"

#include <cstring>

namespace quavrel::shell {

std::string ShellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string DesktopExecArgument(const std::string& word) {
    // The characters the desktop entry format reserves: an argument holding one must be quoted.
    static constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    bool needsQuotes = word.empty();
    for (char c : word) {
        if (std::strchr(kReserved, c) != nullptr && c != '\0') needsQuotes = true;
    }
    std::string out;
    if (needsQuotes) out += '"';
    for (char c : word) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    if (needsQuotes) out += '"';
    return out;
}

std::string KeyFileValue(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case ' ': out += i == 0 ? "\\s" : " "; break;
            default: out += c;
        }
    }
    return out;
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace quavrel::shell
