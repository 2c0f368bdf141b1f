// SPDX-License-Identifier: GPL-3.0-or-later
// NaturalLess: the order of names in folder scans.
#include "engine/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quavrel {
namespace {

struct OrderCase {
    const char* before;
    const char* after;
};

class NaturalOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrder, FirstComesBeforeSecondAndNotTheOtherWay) {
    const OrderCase c = GetParam();
    EXPECT_TRUE(NaturalLess(c.before, c.after)) << c.before << " < " << c.after;
    EXPECT_FALSE(NaturalLess(c.after, c.before)) << c.after << " < " << c.before;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalOrder,
    ::testing::Values(OrderCase{"2.mid", "10.mid"},              // numbers by value
                      OrderCase{"track2.mid", "track10.mid"},    // also inside a name
                      OrderCase{"a.mid", "B.mid"},               // letters without case
                      OrderCase{"b.mid", "C.mid"},
                      OrderCase{"A.mid", "a.mid"},               // equal but for case: bytes decide
                      OrderCase{"01.mid", "1.mid"},              // equal but for zeros: bytes decide
                      OrderCase{"1.mid", "02.mid"},              // leading zeros do not change a value
                      OrderCase{"song", "song 2"},               // a prefix first
                      OrderCase{"9.mid", "a.mid"},               // digits before letters
                      OrderCase{"99999999999999999999998", "99999999999999999999999"},  // beyond 64 bits
                      OrderCase{"z.mid", "\xC3\xA9.mid"},         // UTF-8 after ASCII
                      OrderCase{"", "a"}));

TEST(NaturalOrderSort, SortsAFolderAsAPersonNumberedIt) {
    std::vector<std::string> names = {"10.mid", "Intro.mid", "2.mid", "1.mid", "intro.mid", "track 10.mid", "track 9.mid"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"1.mid", "2.mid", "10.mid", "Intro.mid", "intro.mid", "track 9.mid",
                                               "track 10.mid"}));
}

TEST(NaturalOrderSort, NoNameComesBeforeItself) {
    for (const char* name : {"", "a", "A1", "007", "x10y"}) EXPECT_FALSE(NaturalLess(name, name)) << name;
}

}  // namespace
}  // namespace quavrel
