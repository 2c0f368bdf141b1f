// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/wma_choice.h"

#include <algorithm>

namespace quavrel::cli {

namespace {

bool Given(const std::vector<std::string>& given, const char* key) {
    return std::find(given.begin(), given.end(), key) != given.end();
}

// "The stored setting wmaformat=500 names no WMA format of codec 0 (0 to 105): format 105 is used"
std::string Lowered(const char* key, int stored, const std::string& list, int used) {
    return "The stored setting " + std::string(key) + "=" + std::to_string(stored) + " names no " + list + ": " +
           std::to_string(used) + " is used";
}

}  // namespace

std::string ChooseWmaFormat(WMACatalogue& catalogue, TConfig& cfg, const std::vector<std::string>& given,
                            std::vector<std::string>& warnings) {
    const TConfig defaults;
    const TConfig asked = cfg;
    catalogue.configwma(cfg);  // lists the codecs and lowers both numbers into the lists
    if (Given(given, "wmacodec"))
        if (std::string problem = catalogue.ChoiceProblem(asked.wmacodec, 0); !problem.empty()) return problem;
    if (Given(given, "wmaformat"))
        if (std::string problem = catalogue.ChoiceProblem(cfg.wmacodec, asked.wmaformat); !problem.empty())
            return problem;
    const int lastCodec = static_cast<int>(catalogue.WMACodecList().size()) - 1;
    const int lastFormat = static_cast<int>(catalogue.WMAFormatList().size()) - 1;
    if (asked.wmacodec != cfg.wmacodec && asked.wmacodec != defaults.wmacodec)
        warnings.push_back(Lowered("wmacodec", asked.wmacodec, "WMA codec (0 to " + std::to_string(lastCodec) + ")",
                                   cfg.wmacodec));
    if (asked.wmaformat != cfg.wmaformat && asked.wmaformat != defaults.wmaformat)
        warnings.push_back(Lowered("wmaformat", asked.wmaformat,
                                   "WMA format of codec " + std::to_string(cfg.wmacodec) + " (0 to " +
                                       std::to_string(lastFormat) + ")",
                                   cfg.wmaformat));
    return {};
}

}  // namespace quavrel::cli
