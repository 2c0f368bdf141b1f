// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each stored number can mean. A hand-edited or damaged settings file may hold a
// value no list or encoder has (`codec=99`, `wavmode=-1`): such a value is replaced by its
// field's default for the session and reported once, naming the key, the value and the
// default, instead of failing every file or being clamped silently.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

struct ReplacedValue {
    std::string name;  // the key, as stored
    int stored;        // the value found
    int used;          // the default used instead
};

// Replaces every setting of `cfg` that belongs to no output format and is out of its range
// by the default of TConfig; returns them in the store's order. The formats' options are
// judged by their rows, above this floor (a StoredOptionJudge); the reserved
// `flacbps`/`apebps` are not judged.
std::vector<ReplacedValue> ReplaceOutOfRangeValues(TConfig& cfg);
// The lowest and highest stored value `name` may have; nothing for a value not judged here.
std::optional<std::pair<int, int>> StoredRange(const std::string& name);

// Judges the formats' options the same way (the writers' ReplaceOutOfRangeOptions).
using StoredOptionJudge = std::vector<ReplacedValue> (*)(TConfig& cfg);

// "The stored setting codec=99 is out of range (0..8): the default 0 is used"
std::string DescribeReplacedValue(const ReplacedValue& value);

}  // namespace quavrel
