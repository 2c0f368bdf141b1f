// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stored_settings.h"

#include <exception>

#include "settings/store/settings_store.h"
#include "writers/option_ranges.h"

namespace quavrel::cli {

std::string LoadStoredSettings(TConfig& cfg, std::vector<std::string>& warnings) {
    std::vector<ReplacedValue> replaced;
    std::vector<UnparsedValue> unparsed;
    std::string error;
    try {
        LoadConfig(cfg, &replaced, ReplaceOutOfRangeOptions);
    } catch (const InvalidDataType& e) {
        // A value that does not parse keeps its default, as one out of range does: a
        // hand-edited line must not stop every run.
        unparsed = e.values;
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (std::string unreadable = UnreadableStoreText(); !unreadable.empty()) warnings.push_back(unreadable);
    for (const UnparsedValue& value : unparsed) warnings.push_back(DescribeUnparsedValue(value));
    for (const ReplacedValue& value : replaced) warnings.push_back(DescribeReplacedValue(value));
    return error;
}

void StoreSettings(const TConfig& cfg) { SaveConfig(cfg); }

}  // namespace quavrel::cli
