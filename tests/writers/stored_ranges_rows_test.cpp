// The stored settings' ranges against the format rows: the settings store sits below the
// writers and repeats the ends of their lists and ranges (stored_ranges.cpp), so a row
// that grows or shrinks must take the stored range along, or a value the page offers
// would be replaced by its default at the next start (or a bad one kept).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "settings/store/stored_ranges.h"
#include "writers/writer.h"

namespace quavrel::test {
namespace {

struct NumberOption {
    std::string name;  // "MP3_mp3srate"
    const WriterClass* format;
    const FormatOption* option;
};

void PrintTo(const NumberOption& c, std::ostream* os) { *os << c.name; }

std::vector<NumberOption> NumberOptions() {
    std::vector<NumberOption> cases;
    for (const WriterClass* format : WriterClasses)
        for (const FormatOption& option : format->options) {
            if (option.kind == OptionKind::Flag) continue;
            // The WMA codec and format are checked against the encoders found at run time.
            if (std::string(option.key).rfind("wma", 0) == 0) continue;
            std::string name = std::string(format->shortName) + "_" + option.key;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            cases.push_back({name, format, &option});
        }
    return cases;
}

class StoredRangeOfRow : public ::testing::TestWithParam<NumberOption> {};

TEST_P(StoredRangeOfRow, CoversExactlyWhatTheRowOffers) {
    const FormatOption& option = *GetParam().option;
    const auto range = StoredRange(option.key);
    ASSERT_TRUE(range.has_value()) << option.key << " is not judged when the settings are loaded";
    if (option.kind == OptionKind::Range) {
        EXPECT_EQ(range->first, option.low);
        EXPECT_EQ(range->second, option.high);
    } else {
        // A list that depends on another choice of the format (the AMR bit rates on the
        // rate) is stored within its longest form.
        std::size_t longest = option.entries(TConfig{}).size();
        if (option.cli == CliStyle::Deferred)
            for (const FormatOption& other : GetParam().format->options)
                if (&other != &option && other.kind == OptionKind::Choice)
                    for (std::size_t i = 0; i < other.entries(TConfig{}).size(); ++i) {
                        TConfig c;
                        c.*other.number = static_cast<int>(i);
                        longest = std::max(longest, option.entries(c).size());
                    }
        EXPECT_EQ(range->first, 0);
        EXPECT_EQ(range->second, static_cast<int>(longest) - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoredRangeOfRow, ::testing::ValuesIn(NumberOptions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quavrel::test
