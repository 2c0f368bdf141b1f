// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from outside (file names, library messages) made safe for a terminal and for JSON.
#include <cstddef>
#include <string>

namespace quavrel::cli {

// Length of the valid UTF-8 sequence at `s[i]`, or 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& s, std::size_t i);
bool IsValidUtf8(const std::string& s);

// `text` with control characters (C0, DEL, C1) and bytes that are not UTF-8 shown as
// backslash escapes (\n, \t, \033, \302\233...) and "\" as "\\", so that a crafted name
// can neither recolour the terminal nor split a line.
std::string TerminalText(const std::string& text);

// Standard base64 (RFC 4648, with padding).
std::string Base64(const std::string& bytes);

}  // namespace quavrel::cli
