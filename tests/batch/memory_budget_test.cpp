// SPDX-License-Identifier: GPL-3.0-or-later
// Files are admitted to the workers while their reservations fit the budget; a file
// alone is always admitted, however large.
#include <gtest/gtest.h>

#include "engine/memory_budget.h"
#include "platform/synth/smf_parser.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

TEST(MemoryBudget, AdmitsWhatFitsAndAnythingAlone) {
    MemoryBudget budget(100);
    EXPECT_TRUE(budget.tryAcquire(60));
    EXPECT_FALSE(budget.tryAcquire(60));  // 120 > 100 beside the first
    EXPECT_TRUE(budget.tryAcquire(40));   // exactly full
    EXPECT_FALSE(budget.tryAcquire(1));
    budget.release(60);
    EXPECT_TRUE(budget.tryAcquire(60));
    budget.release(60);
    budget.release(40);
    EXPECT_TRUE(budget.tryAcquire(500));  // larger than the budget, but alone
    EXPECT_FALSE(budget.tryAcquire(1));
}

TEST(MemoryBudget, WaitingEndsWithTheCancel) {
    MemoryBudget budget(100);
    ASSERT_TRUE(budget.tryAcquire(100));
    const std::atomic<bool> cancel{true};
    EXPECT_FALSE(budget.acquire(10, cancel));
    budget.release(100);
    EXPECT_TRUE(budget.acquire(10, cancel));  // room: admitted even when cancelled
}

TEST(MemoryBudget, EstimateFollowsTheFileSize) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("small.mid"), std::string(1000, 'x'));
    test::WriteFileBytes(dir.file("large.mid"), std::string(1000000, 'x'));
    const auto small = ReaderMemoryEstimate(dir.file("small.mid"));
    const auto large = ReaderMemoryEstimate(dir.file("large.mid"));
    EXPECT_EQ(large - small, ParseBytesPerFileByte * (1000000 - 1000));
    EXPECT_GE(ReaderMemoryEstimate(dir.file("missing.mid")), ParseMemoryBound(MaxMidiFileBytes));
    EXPECT_GE(BatchMemoryBudget(), ParseMemoryBound(MaxMidiFileBytes));
}

}  // namespace
}  // namespace quavrel
