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

// Replaces every field of `cfg` that is out of its range by the default of TConfig;
// returns them in the store's order. The WMA codec and format (checked against the
// encoders found at run time) and the reserved `flacbps`/`apebps` are not judged here.
std::vector<ReplacedValue> ReplaceOutOfRangeValues(TConfig& cfg);
// The lowest and highest stored value `name` may have (amrbitrate: AMR-WB's; AMR-NB has
// one less); nothing for a value not judged here.
std::optional<std::pair<int, int>> StoredRange(const std::string& name);

// "The stored setting codec=99 is out of range (0..8): the default 0 is used"
std::string DescribeReplacedValue(const ReplacedValue& value);

}  // namespace quavrel
