// SPDX-License-Identifier: GPL-3.0-or-later
// IsNewerVersion: which replies name a later release than ours.
#include <gtest/gtest.h>

#include "app/update/version_compare.h"

namespace quavrel::test {
namespace {

struct VersionCase {
    const char* name;
    const char* remote;
    const char* local;
    bool newer;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class IsNewerVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(IsNewerVersionTest, Compares) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(IsNewerVersion(QString::fromUtf8(c.remote), QString::fromUtf8(c.local)), c.newer)
        << c.remote << " against " << c.local;
}

const VersionCase Cases[] = {
    {"later_third_part", "3.3.1.0", "3.3.0.1", true},
    {"equal", "3.3.0.1", "3.3.0.1", false},
    {"older", "3.3.0.0", "3.3.0.1", false},
    {"later_first_part", "4.0.0.0", "3.99.99.99", true},
    {"remote_without_dot", "4", "3.3.0.1", false},
    {"local_without_dot", "3.3.0.1", "3", false},
    {"both_empty", "", "", false},
    // Our own version has three parts: the fourth counts as 0.
    {"three_part_local", "1.0.0.1", "1.0.0", true},
    {"three_part_equal", "1.0.0.0", "1.0.0", false},
    {"two_parts", "1.1", "1.0.0", true},
    // Parts compared in order, also from 100 up.
    {"part_of_three_digits", "1.0.1.0", "1.0.0.150", true},
    {"part_of_three_digits_older", "1.0.0.150", "1.0.1.0", false},
    {"largest_part", "2147483647.0.0.0", "1.0.0.0", true},
    {"leading_zeros", "3.3.01.0", "3.3.1.0", false},
    // Not a version: never newer.
    {"five_parts", "3.3.1.0.5", "3.3.0.1", false},
    {"empty_part", "3.3..1", "3.3.0.1", false},
    {"trailing_dot", "3.4.", "3.3.0.1", false},
    {"letters", "3.3.x.0", "3.3.0.1", false},
    {"sign", "+4.0.0.0", "3.3.0.1", false},
    {"negative_local", "3.3.0.1", "3.-3.0.1", false},
    {"blank_inside", "3.3.1.0 ", "3.3.0.1", false},
    {"over_32_bits", "4294967296.0.0.0", "3.3.0.1", false},
    {"other_digits", "\xD9\xA4.0.0.0", "3.3.0.1", false},  // ARABIC-INDIC DIGIT FOUR
    {"html_page", "<html>4.0.0.0</html>", "3.3.0.1", false},
};

INSTANTIATE_TEST_SUITE_P(Table, IsNewerVersionTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::test
