// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quoting for the places our program path is written into: shell words (Thunar runs its commands
// through /bin/sh, Nautilus scripts are shell scripts, Nemo splits like a shell), the Exec key of
// desktop entries, key-file values and XML text. Paths may hold any byte but NUL.
#include <string>

namespace quavrel::shell {

// One POSIX shell word: single quotes, with each "'" written as '\''.
std::string ShellQuote(const std::string& word);

// One argument of a desktop entry's Exec key (before key-file escaping): double-quoted with
// `"`, `` ` ``, `$` and `\` escaped when it holds a reserved character; "%" doubled.
std::string DesktopExecArgument(const std::string& word);

// A key-file string value: backslash, newline, tab and carriage return escaped, a leading blank
// written as "\s" so that it is not trimmed.
std::string KeyFileValue(const std::string& value);

// XML character data (element content): &, < and > escaped.
std::string XmlEscape(const std::string& text);

}  // namespace quavrel::shell
