// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces of JSON and CSV text for the stem manifest and the note labels: written by
// hand so that the bytes are the same on every run (no locale, fixed precision).
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

// `text` as a JSON string literal; bytes that are not UTF-8 become U+FFFD.
std::string JsonQuoted(const std::string& text);
// `value` with `decimals` digits after the point ("null" when it is not finite).
std::string FixedNumber(double value, int decimals);
// ["a","b"]
std::string JsonStrings(const std::vector<std::string>& values);
// The string values of every `"key": [ ... ]` list in JSON text we wrote ourselves
// (escapes undone); empty when there is none.
std::vector<std::string> JsonListValues(const std::string& json, const std::string& key);
// The value of the first `"key": "..."` in JSON text we wrote ourselves.
std::optional<std::string> JsonStringValue(const std::string& json, const std::string& key);

}  // namespace quavrel
