// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What each format option's stored number may be, read from the option rows themselves:
// the settings pages, the command line and the stored-settings fallback all judge a value
// by the row, so a format's range is written in one place.
#include <vector>

#include "settings/store/config.h"
#include "settings/store/stored_ranges.h"
#include "writers/format_options.h"

namespace quavrel {

struct OptionBounds {
    int low = 0;
    int high = 0;
};

// The first and last value `option` takes with these settings: a Range's low..high, a
// Choice's positions 0..size-1 (the AMR bit rates follow the AMR sample rate); a Flag's 0..1.
OptionBounds BoundsOf(const FormatOption& option, const TConfig& cfg);

// Replaces every format option of `cfg` that is outside its row's bounds by the default
// of TConfig, in the rows' order, and returns them. Options indexing a list found at run
// time (the WMA catalogue) are judged once it is built.
std::vector<ReplacedValue> ReplaceOutOfRangeOptions(TConfig& cfg);

}  // namespace quavrel
