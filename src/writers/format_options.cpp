// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/format_options.h"

#include <algorithm>

namespace quavrel {

namespace {
std::vector<ChoiceEntry> RatesFrom(int highest) {
    std::vector<ChoiceEntry> list = {{"same", "Same As Original", 0, {}}};
    for (const int rate : SampleRates)
        if (rate <= highest) list.push_back({std::to_string(rate), std::to_string(rate), rate, {}});
    return list;
}
}  // namespace

Choices RatesUpTo48000() {
    static const std::vector<ChoiceEntry> list = RatesFrom(48000);
    return list;
}

Choices AllRates() {
    static const std::vector<ChoiceEntry> list = RatesFrom(SampleRates[0]);
    return list;
}

Choices ChannelModes() {
    static const std::vector<ChoiceEntry> list = {
        {"same", "Same As Original", 0, {}}, {"stereo", "Stereo", 2, {}}, {"mono", "Mono", 1, {}}};
    return list;
}

int ValueAt(Choices list, int index) {
    return list[static_cast<std::size_t>(std::clamp(index, 1, static_cast<int>(list.size()) - 1))].value;
}

int ClampedValueAt(Choices list, int index) {
    return list[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))].value;
}

int ChannelsForMode(int mode, int sourceChannels) { return mode == 0 ? sourceChannels : 3 - mode; }

FormatOption RateOption(const char* key, int TConfig::*field, Choices (*entries)(const TConfig&), const char* cliName,
                        const char* control) {
    return {.key = key, .kind = OptionKind::Choice, .number = field, .entries = entries, .cliName = cliName,
            .valueName = "HZ", .help = "{|}", .control = control, .caption = QT_TRANSLATE_NOOP("FormatOptions", "Samplerate:"), .widget = PageControl::List,
            .unit = " Hz"};
}

FormatOption ModeOption(const char* key, int TConfig::*field, const char* cliName, const char* control,
                        Choices (*entries)(const TConfig&), const char* help, const char* caption) {
    return {.key = key, .kind = OptionKind::Choice, .number = field, .entries = entries, .cliName = cliName,
            .valueName = "MODE", .help = help, .control = control, .caption = caption, .widget = PageControl::List};
}

}  // namespace quavrel
