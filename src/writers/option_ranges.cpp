// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/option_ranges.h"

#include "writers/writer.h"

namespace quavrel {

OptionBounds BoundsOf(const FormatOption& option, const TConfig& cfg) {
    switch (option.kind) {
        case OptionKind::Range: return {option.low, option.high};
        case OptionKind::Choice: return {0, static_cast<int>(option.entries(cfg).size()) - 1};
        case OptionKind::Flag: break;
    }
    return {0, 1};
}

std::vector<ReplacedValue> ReplaceOutOfRangeOptions(TConfig& cfg) {
    const TConfig defaults;
    std::vector<ReplacedValue> replaced;
    for (const WriterClass* format : WriterClasses)
        for (const FormatOption& option : format->options) {
            if (option.kind == OptionKind::Flag || option.catalogued) continue;
            int& value = cfg.*option.number;
            // Judged with the values before it already in range (the AMR bit rates by the rate).
            const OptionBounds bounds = BoundsOf(option, cfg);
            if (value >= bounds.low && value <= bounds.high) continue;
            replaced.push_back({option.key, value, defaults.*option.number});
            value = defaults.*option.number;
        }
    return replaced;
}

}  // namespace quavrel
