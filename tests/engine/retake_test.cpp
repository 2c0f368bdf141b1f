// SPDX-License-Identifier: GPL-3.0-or-later
// The take an output is written again with, from what it measured as decoded: the loudness
// missed comes onto the gain, what the encoder added to the peaks comes off the guard's
// ceiling (or, without a target, off the gain), and nothing when the output keeps both.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/normalised_render.h"

namespace quavrel {
namespace {

struct RetakeCase {
    const char* name;
    std::optional<double> target;
    double lufs;
    double truePeakDb;
    double renderedPeakDb;
    std::optional<Take> expected;
};

void PrintTo(const RetakeCase& c, std::ostream* os) { *os << c.name; }

class Retake : public ::testing::TestWithParam<RetakeCase> {};

TEST_P(Retake, CorrectsByTheMeasuredMiss) {
    const RetakeCase& c = GetParam();
    const Take first{6.0, -1.0};
    const std::optional<Take> next = RetakeFor(first, c.target, c.lufs, c.truePeakDb, c.renderedPeakDb);
    ASSERT_EQ(next.has_value(), c.expected.has_value());
    if (!next) return;
    EXPECT_NEAR(next->gainDb, c.expected->gainDb, 1e-9);
    EXPECT_NEAR(next->ceilingDb, c.expected->ceilingDb, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, Retake,
    ::testing::Values(
        RetakeCase{"OnTargetUnderTheCeiling", -16.0, -16.1, -1.2, -1.0, std::nullopt},
        RetakeCase{"SilenceUnderTheCeiling", -16.0, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL, std::nullopt},
        RetakeCase{"QuieterThanTheTarget", -16.0, -16.5, -3.0, -2.9, Take{6.5, -1.0}},
        // The encoder added 0.6 dB to the -1 dBFS the guard held: the ceiling comes down by
        // that below the aim of -1.15 dBTP, the gain stays.
        RetakeCase{"EncoderAddsPeaksAtTheCeiling", -16.0, -16.0, -0.4, -1.0, Take{6.0, -1.75}},
        // The guard was idle (the loudest was -3 dBFS): only what the encoder added counts.
        RetakeCase{"EncoderAddsPeaksBelowTheCeiling", -16.0, -16.0, -0.95, -3.0, Take{6.0, -3.2}},
        // Without a target the stream comes down by the excess over the aim.
        RetakeCase{"KeptAboveTheCeiling", std::nullopt, -9.0, -0.65, -1.0, Take{5.5, -1.0}},
        RetakeCase{"KeptUnderTheCeiling", std::nullopt, -9.0, -1.1, -1.2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel
