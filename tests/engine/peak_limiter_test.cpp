// SPDX-License-Identifier: GPL-3.0-or-later
// The headroom guard on synthetic signals: nothing beyond the ceiling, between samples
// included, and nothing changed where nothing comes near it.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "platform/dsp/finishing_stages.h"
#include "platform/dsp/peak_limiter.h"
#include "platform/dsp/true_peak_meter.h"

namespace quavrel {
namespace {

constexpr int Rate = 44100;

// Interleaved stereo, both channels the same unless `right` is given.
std::vector<float> Stereo(std::size_t frames, const std::function<float(std::size_t)>& left,
                          const std::function<float(std::size_t)>& right = nullptr) {
    std::vector<float> s(frames * 2);
    for (std::size_t f = 0; f < frames; ++f) {
        s[2 * f] = left(f);
        s[2 * f + 1] = right ? right(f) : left(f);
    }
    return s;
}

// Runs interleaved frames of `stride` samples through a limiter that follows their first two
// (plain stereo when `stride` is 2) in blocks of `block` frames, followed by enough silence to
// flush it, and returns the output aligned with the input.
std::vector<float> LimitWide(const std::vector<float>& in, std::size_t stride, std::size_t block = 512) {
    PeakLimiter limiter(Rate, static_cast<int>(stride));
    limiter.setDetectChannels(2);
    std::vector<float> padded = in;
    padded.resize(in.size() + limiter.latencyFrames() * stride, 0.0f);
    std::vector<float> out(padded.size());
    for (std::size_t at = 0; at < padded.size(); at += block * stride) {
        const std::size_t n = std::min(block * stride, padded.size() - at);
        limiter.process(padded.data() + at, out.data() + at, n / stride);
    }
    return {out.begin() + static_cast<std::ptrdiff_t>(limiter.latencyFrames() * stride), out.end()};
}

std::vector<float> Limit(const std::vector<float>& in, std::size_t block = 512) { return LimitWide(in, 2, block); }

// A reference for the peak between samples: 16x interpolation with a long windowed sinc,
// much finer than the limiter's own estimate.
double TruePeak(const std::vector<float>& s) {
    constexpr int Up = 16, Half = 32;
    double peak = 0.0;
    const std::size_t frames = s.size() / 2;
    for (int c = 0; c < 2; ++c) {
        for (std::size_t f = 0; f + 1 < frames; ++f) {
            for (int p = 0; p < Up; ++p) {
                const double t = f + double(p) / Up;
                double v = 0.0;
                for (long k = static_cast<long>(f) - Half + 1; k <= static_cast<long>(f) + Half; ++k) {
                    if (k < 0 || k >= static_cast<long>(frames)) continue;
                    const double d = t - k;
                    const double sinc = d == 0.0 ? 1.0 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
                    const double w = 0.5 * (1 + std::cos(std::numbers::pi * d / Half));
                    v += s[2 * k + c] * sinc * w;
                }
                peak = std::max(peak, std::abs(v));
            }
        }
    }
    return peak;
}

float SamplePeak(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

const float Ceiling = static_cast<float>(std::pow(10.0, -1.0 / 20.0));

struct LoudCase {
    const char* name;
    std::vector<float> signal;
};

void PrintTo(const LoudCase& c, std::ostream* os) { *os << c.name; }

class LimiterOnLoudSignals : public ::testing::TestWithParam<LoudCase> {};

TEST_P(LimiterOnLoudSignals, NothingBeyondTheCeiling) {
    const std::vector<float>& in = GetParam().signal;
    const std::vector<float> out = Limit(in);
    EXPECT_LE(SamplePeak(out), Ceiling);
    // Between samples too. The reference interpolates finer than the limiter's estimate
    // (and than a BS.1770 meter), so a hard square edge may show a few hundredths more.
    EXPECT_LE(20 * std::log10(TruePeak(out)), -1.0 + 0.05);
    // Limited, not muted: the loud part stays loud.
    EXPECT_GT(SamplePeak(out), 0.5f * std::min(SamplePeak(in), Ceiling));
}

std::vector<LoudCase> LoudSignals() {
    return {
        // A full-scale square burst between silences.
        LoudCase{"square_burst", Stereo(6000, [](std::size_t f) {
                     if (f < 1000 || f >= 3000) return 0.0f;
                     return (f / 50) % 2 ? 1.0f : -1.0f;
                 })},
        // A quarter-rate sine at 45 degrees: every sample at 0.85 (below the ceiling),
        // its peaks between the samples at 1.2.
        LoudCase{"intersample_sine",
                 Stereo(4000, [](std::size_t f) {
                     return static_cast<float>(1.2 * std::sin(std::numbers::pi / 2 * f + std::numbers::pi / 4));
                 })},
        // Far beyond full scale, only on the right channel.
        LoudCase{"hot_right_channel", Stereo(
                                          3000, [](std::size_t) { return 0.0f; },
                                          [](std::size_t f) { return static_cast<float>(4.0 * std::sin(0.05 * f)); })},
        // One lone full-scale sample in silence.
        LoudCase{"single_spike", Stereo(2000, [](std::size_t f) { return f == 700 ? 1.0f : 0.0f; })},
    };
}

auto CaseName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Signals, LimiterOnLoudSignals, ::testing::ValuesIn(LoudSignals()), CaseName);

TEST(PeakLimiter, QuietSignalsPassBitForBit) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.4f, 0.4f);
    const std::vector<std::pair<const char*, std::vector<float>>> cases = {
        {"silence", Stereo(5000, [](std::size_t) { return 0.0f; })},
        {"sine_at_-6_dBFS", Stereo(5000, [](std::size_t f) { return static_cast<float>(0.5 * std::sin(0.03 * f)); })},
        {"noise", Stereo(5000, [&](std::size_t) { return noise(random); })},
    };
    for (const auto& [name, in] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Limit(in), in);
    }
}

TEST(PeakLimiter, ReturnsToUnityAfterAPeak) {
    // A burst, then a long quiet sine: once released, the quiet part is untouched again.
    const auto in = Stereo(Rate * 2, [](std::size_t f) {
        return static_cast<float>(f < 2000 ? 1.5 * std::sin(0.1 * f) : 0.3 * std::sin(0.02 * f));
    });
    const auto out = Limit(in);
    const std::size_t afterRelease = 2 * Rate;  // frame Rate, a second after the burst (stereo index)
    EXPECT_TRUE(std::equal(out.begin() + static_cast<std::ptrdiff_t>(afterRelease), out.end(),
                           in.begin() + static_cast<std::ptrdiff_t>(afterRelease)));
    EXPECT_LT(SamplePeak({out.begin() + 2 * 2100, out.begin() + 2 * 2200}), 0.3f);  // reduced just after
}

TEST(PeakLimiter, BlockSizeDoesNotChangeTheOutput) {
    const auto in = Stereo(8000, [](std::size_t f) { return static_cast<float>(1.3 * std::sin(0.013 * f * (1 + f / 4000.0))); });
    const auto whole = Limit(in, 8000);
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{1000}, std::size_t{3000}}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(Limit(in, block), whole);
    }
}

// A frame of the mix and its parts: the mix (L, R) first, then `parts` pairs, each part
// the mix times its factor.
std::vector<float> Wide(const std::vector<float>& mix, const std::vector<float>& factors) {
    const std::size_t stride = 2 + 2 * factors.size();
    std::vector<float> wide(mix.size() / 2 * stride);
    for (std::size_t f = 0; f < mix.size() / 2; ++f)
        for (std::size_t c = 0; c < 2; ++c) {
            wide[f * stride + c] = mix[2 * f + c];
            for (std::size_t p = 0; p < factors.size(); ++p) wide[f * stride + 2 + 2 * p + c] = mix[2 * f + c] * factors[p];
        }
    return wide;
}

struct WideCase {
    const char* name;
    std::vector<float> mix;
    std::vector<float> factors;  // each part's level against the mix
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class LimiterOnWideFrames : public ::testing::TestWithParam<WideCase> {};

// The gain follows the mix alone: its samples come out exactly as the same mix limited as
// plain stereo, and each part is scaled by the very same gain (never clipped on its own).
TEST_P(LimiterOnWideFrames, TheMixDecidesTheGain) {
    const WideCase& c = GetParam();
    const std::size_t stride = 2 + 2 * c.factors.size();
    const std::vector<float> in = Wide(c.mix, c.factors);
    const std::vector<float> out = LimitWide(in, stride);
    const std::vector<float> stereo = Limit(c.mix);
    bool mixSame = true, partsFollow = true;
    for (std::size_t f = 0; f < c.mix.size() / 2; ++f)
        for (std::size_t ch = 0; ch < 2; ++ch) {
            mixSame = mixSame && out[f * stride + ch] == stereo[2 * f + ch];
            // Where the mix was not clipped to the ceiling, part = mix x factor still holds.
            if (std::abs(stereo[2 * f + ch]) < Ceiling)
                for (std::size_t p = 0; p < c.factors.size(); ++p) {
                    const float want = stereo[2 * f + ch] * c.factors[p];  // within float rounding
                    partsFollow = partsFollow && std::abs(out[f * stride + 2 + 2 * p + ch] - want) <= 1e-6f * std::abs(want);
                }
        }
    EXPECT_TRUE(mixSame);
    EXPECT_TRUE(partsFollow);
    if (SamplePeak(c.mix) * InterSamplePeaks().bound() < Ceiling * 0.98f) {
        EXPECT_EQ(out, in) << "a quiet mix passes unchanged";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, LimiterOnWideFrames,
    ::testing::Values(
        // Parts far louder than their quiet mix (as when they cancel out in it): nothing is touched.
        WideCase{"quiet_mix_of_loud_parts",
                 Stereo(6000, [](std::size_t f) { return static_cast<float>(0.2 * std::sin(0.02 * f)); }), {8.0f, -7.0f, 0.5f}},
        WideCase{"loud_mix", LoudSignals()[0].signal, {0.25f, 0.75f}},
        WideCase{"loud_mix_of_louder_parts", LoudSignals()[1].signal, {3.0f, -2.0f}}),
    CaseName);

// The finishing stages hide the look-ahead: frames out line up with frames in, the end
// fade falls on the last frames and a gain is applied before the guard.
TEST(FinishingStages, AlignedOutputWithFadeAndGain) {
    FinishingStages stages(Rate, 2);
    const std::size_t frames = 3000;
    auto in = Stereo(frames, [](std::size_t f) { return static_cast<float>(0.2 * std::sin(0.05 * f)); });
    const auto original = in;
    stages.setGain(2.0f);
    stages.setFadeEnd(static_cast<std::int64_t>(frames));
    std::vector<float> out(stages.MaxOutputFrames(frames) * 2);
    std::size_t got = stages.process(in.data(), frames, out.data());
    got += stages.drain(out.data() + got * 2);
    ASSERT_EQ(got, frames);
    const std::size_t fade = static_cast<std::size_t>(EndFade(Rate, 2).fadeFrames());
    for (std::size_t i = 0; i < (frames - fade) * 2; ++i) ASSERT_EQ(out[i], original[i] * 2.0f) << i;
    EXPECT_EQ(out[frames * 2 - 1], 0.0f);
    EXPECT_EQ(out[frames * 2 - 2], 0.0f);
    for (std::size_t i = (frames - fade) * 2; i < frames * 2; ++i)
        EXPECT_LE(std::abs(out[i]), std::abs(original[i] * 2.0f)) << i;
}

// The true-peak meter reads what libebur128's true-peak mode (the BS.1770 meter it stands in
// for) reads, between samples included, in whatever blocks the stream comes, up to its very
// last sample.
class TruePeakOfLoudSignals : public ::testing::TestWithParam<LoudCase> {};

double LibraryTruePeak(const std::vector<float>& s) {
    ebur128_state* state = ebur128_init(2, Rate, EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float(state, s.data(), s.size() / 2);
    double peak = 0.0;
    for (unsigned c = 0; c < 2; ++c) {
        double v = 0.0;
        ebur128_true_peak(state, c, &v);
        peak = std::max(peak, v);
    }
    ebur128_destroy(&state);
    return peak;
}

float MeterTruePeak(const std::vector<float>& s, std::size_t block) {
    TruePeakMeter meter(2);
    for (std::size_t at = 0; at < s.size(); at += block * 2) meter.add(s.data() + at, std::min(block * 2, s.size() - at) / 2);
    return meter.truePeak();
}

TEST_P(TruePeakOfLoudSignals, AgreesWithTheFineReference) {
    const std::vector<float>& in = GetParam().signal;
    const float whole = MeterTruePeak(in, in.size() / 2);
    EXPECT_NEAR(20 * std::log10(whole), 20 * std::log10(LibraryTruePeak(in)), 0.1);
    EXPECT_GE(whole, SamplePeak(in));
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) EXPECT_EQ(MeterTruePeak(in, block), whole) << block;
}

INSTANTIATE_TEST_SUITE_P(Signals, TruePeakOfLoudSignals, ::testing::ValuesIn(LoudSignals()), CaseName);

TEST(TruePeakMeter, SilenceAndTheLastSample) {
    TruePeakMeter meter(2);
    EXPECT_EQ(meter.truePeak(), 0.0f);
    const auto silence = Stereo(3000, [](std::size_t) { return 0.0f; });
    meter.add(silence.data(), 3000);
    EXPECT_EQ(meter.truePeak(), 0.0f);
    // A spike as the stream's last sample, after a quiet stretch the meter skipped.
    const auto end = Stereo(3, [](std::size_t f) { return f == 2 ? 0.8f : 0.0f; });
    meter.add(end.data(), 3);
    EXPECT_EQ(meter.samplePeak(), 0.8f);
    EXPECT_GE(meter.truePeak(), 0.8f);
}

}  // namespace
}  // namespace quavrel
