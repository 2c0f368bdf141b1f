// SPDX-License-Identifier: GPL-3.0-or-later
// The order the workers take files in: the costliest first, files writing one output in
// list order among themselves; and the cost read from a file.
#include "engine/pipeline/work_order.h"

#include <gtest/gtest.h>

#include "support/midi_writer.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

struct OrderCase {
    const char* name;
    std::vector<double> costs;
    std::vector<std::string> keys;
    std::vector<std::size_t> order;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class CostOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(CostOrder, CostliestFirstKeepingEachOutputsListOrder) {
    const OrderCase& c = GetParam();
    EXPECT_EQ(CostliestFirst(c.costs, c.keys), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CostOrder,
    ::testing::Values(
        OrderCase{"empty", {}, {}, {}},
        OrderCase{"longest_first", {10, 300, 40}, {"a", "b", "c"}, {1, 2, 0}},
        OrderCase{"equal_costs_keep_list_order", {5, 9, 5, 9}, {"a", "b", "c", "d"}, {1, 3, 0, 2}},
        // b and d write one file: d is costlier, but b must come first; the pair takes the
        // places their costs earn (first and third).
        OrderCase{"shared_output_keeps_list_order", {1, 2, 3, 50}, {"a", "x", "c", "x"}, {1, 2, 3, 0}},
        OrderCase{"unparsed_files_last", {0, 20, 0}, {"a", "b", "c"}, {1, 0, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file of `notes` short notes, one per beat at 120 bpm, then `restBeats` beats of rest.
std::string Piece(int notes, int restBeats) {
    test::MidiTrack t;
    t.tempo(0, 500000);
    for (int i = 0; i < notes; ++i) t.noteOn(0, 0, 60).noteOff(480, 0, 60);
    t.control(static_cast<std::uint32_t>(480 * restBeats), 0, 7, 100);
    return test::MakeMidiFile(0, 480, {t});
}

TEST(ExpectedCost, GrowsWithLengthAndNotesAndIsZeroForWhatDoesNotParse) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("short.mid"), Piece(4, 0));
    test::WriteFileBytes(dir.file("long.mid"), Piece(4, 600));
    test::WriteFileBytes(dir.file("dense.mid"), Piece(600, 4));
    test::WriteFileBytes(dir.file("broken.mid"), "not a MIDI file");
    const double shortCost = ExpectedRenderCostOf(dir.file("short.mid"));
    EXPECT_NEAR(shortCost, ExpectedRenderCost(2.0, 4), 1e-9);
    EXPECT_GT(ExpectedRenderCostOf(dir.file("long.mid")), 100 * shortCost);
    // 600 notes in 302 s against 4 notes in 302 s.
    EXPECT_GT(ExpectedRenderCostOf(dir.file("dense.mid")), ExpectedRenderCost(302.0, 4) + 1.0);
    EXPECT_EQ(ExpectedRenderCostOf(dir.file("broken.mid")), 0.0);
    EXPECT_EQ(ExpectedRenderCostOf(dir.file("missing.mid")), 0.0);

    const std::atomic<bool> cancel{false};
    const auto costs = ExpectedRenderCosts({dir.file("short.mid"), dir.file("long.mid"), dir.file("broken.mid")}, 3, cancel);
    ASSERT_EQ(costs.size(), 3u);
    EXPECT_EQ(costs[0], shortCost);
    EXPECT_EQ(costs[1], ExpectedRenderCostOf(dir.file("long.mid")));
    EXPECT_EQ(costs[2], 0.0);
}

}  // namespace
}  // namespace quavrel
