// SPDX-License-Identifier: GPL-3.0-or-later
// The loudness of many stereo parts at once, read out of wide frames, against libebur128
// (our LoudnessMeter) measuring each part on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/parts_loudness.h"

namespace quavrel {
namespace {

constexpr double Seconds = 6.0;

double Db(double db) { return std::pow(10.0, db / 20.0); }

// One part: its left and right sample at a time (seconds) and frame.
struct Part {
    const char* name;
    std::function<void(double t, std::size_t frame, float& left, float& right)> sample;
};

float Sine(double t, double hz, double db) { return static_cast<float>(Db(db) * std::sin(2.0 * std::numbers::pi * hz * t)); }

// Noise falling 3 dB an octave (Kellet's filter over white noise), the same at every rate.
Part PinkNoise(double db) {
    struct State {
        std::mt19937 random{2024};
        double b0 = 0, b1 = 0, b2 = 0;
    };
    auto state = std::make_shared<State>();
    return {"pink_noise", [state, db](double, std::size_t, float& l, float& r) {
                const double white = std::uniform_real_distribution<double>(-1.0, 1.0)(state->random);
                state->b0 = 0.99765 * state->b0 + white * 0.0990460;
                state->b1 = 0.96300 * state->b1 + white * 0.2965164;
                state->b2 = 0.57000 * state->b2 + white * 1.0526913;
                l = static_cast<float>(Db(db) * 0.25 * (state->b0 + state->b1 + state->b2 + white * 0.1848));
                r = static_cast<float>(Db(db) * white);
            }};
}

std::vector<Part> Parts() {
    return {
        {"bursts_997Hz_at_minus20", [](double t, std::size_t, float& l, float& r) {
             l = r = std::fmod(t, 1.0) < 0.7 ? Sine(t, 997.0, -20.0) : 0.0f;
         }},
        {"left_only_100Hz_at_minus6", [](double t, std::size_t, float& l, float& r) {
             l = Sine(t, 100.0, -6.0);
             r = 0.0f;
         }},
        {"bursts_8kHz_at_minus35", [](double t, std::size_t, float& l, float& r) {
             l = r = std::fmod(t, 0.5) < 0.2 ? Sine(t, 8000.0, -35.0) : 0.0f;
         }},
        PinkNoise(-18.0),
        {"silent", [](double, std::size_t, float& l, float& r) { l = r = 0.0f; }},
        // The quiet start falls under the relative gate: only the loud end counts.
        {"quiet_then_loud", [](double t, std::size_t, float& l, float& r) {
             l = Sine(t, 440.0, t < 4.0 ? -50.0 : -14.0);
             r = Sine(t, 660.0, t < 4.0 ? -50.0 : -14.0);
         }},
        {"below_the_absolute_gate", [](double t, std::size_t, float& l, float& r) { l = r = Sine(t, 1000.0, -78.0); }},
        {"a_single_click", [](double, std::size_t frame, float& l, float& r) { l = r = frame == 1000 ? 0.9f : 0.0f; }},
    };
}

struct RateCase {
    int rate;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " Hz"; }

std::string CaseName(const ::testing::TestParamInfo<RateCase>& info) { return "At" + std::to_string(info.param.rate) + "Hz"; }

class PartsLoudnessAtRate : public ::testing::TestWithParam<RateCase> {};

// The parts side by side in wide frames (mix first, then the parts, then a loud sample that
// belongs to none of them) give each part the loudness libebur128 gives it alone.
TEST_P(PartsLoudnessAtRate, AgreesWithLibebur128OnEveryPart) {
    const int rate = GetParam().rate;
    const std::vector<Part> parts = Parts();
    const std::size_t n = parts.size();
    const std::size_t stride = 2 + 2 * n + 1;
    const auto frames = static_cast<std::size_t>(Seconds * rate);
    std::vector<float> wide(frames * stride);
    std::vector<std::vector<float>> alone(n, std::vector<float>(frames * 2));
    std::vector<float> peaks(n, 0.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = &wide[f * stride];
        const double t = static_cast<double>(f) / rate;
        for (std::size_t p = 0; p < n; ++p) {
            float l = 0.0f, r = 0.0f;
            parts[p].sample(t, f, l, r);
            frame[2 + 2 * p] = alone[p][2 * f] = l;
            frame[3 + 2 * p] = alone[p][2 * f + 1] = r;
            frame[0] += l;
            frame[1] += r;
            peaks[p] = std::max({peaks[p], std::abs(l), std::abs(r)});
        }
        frame[stride - 1] = f % 2 ? 0.99f : -0.99f;
    }

    PartsLoudness meter(rate, n);
    // In uneven pieces, so that the 100 ms steps fall inside them.
    constexpr std::size_t Piece = 1031;
    for (std::size_t at = 0; at < frames; at += Piece)
        meter.add(wide.data() + at * stride, std::min(Piece, frames - at), stride, 2);

    for (std::size_t p = 0; p < n; ++p) {
        SCOPED_TRACE(parts[p].name);
        LoudnessMeter reference(rate, 2, LoudnessMeter::LoudnessOnly);
        reference.add(alone[p].data(), frames);
        const double expected = reference.integratedLufs();
        if (std::isinf(expected)) {
            EXPECT_TRUE(std::isinf(meter.integratedLufs(p)) && meter.integratedLufs(p) < 0) << meter.integratedLufs(p);
        } else {
            EXPECT_NEAR(meter.integratedLufs(p), expected, 0.01);
        }
        EXPECT_EQ(meter.samplePeak(p), peaks[p]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PartsLoudnessAtRate,
                         ::testing::Values(RateCase{44100}, RateCase{48000}, RateCase{22050}, RateCase{96000}), CaseName);

TEST(PartsLoudness, LessThanOneBlockIsSilence) {
    PartsLoudness meter(48000, 1);
    std::vector<float> loud(2 * 19000, 0.5f);  // 396 ms
    meter.add(loud.data(), loud.size() / 2, 2, 0);
    EXPECT_TRUE(std::isinf(meter.integratedLufs(0)));
    EXPECT_EQ(meter.samplePeak(0), 0.5f);
}

TEST(PartsLoudness, RefusesWhatItCannotMeasure) {
    EXPECT_THROW(PartsLoudness(8, 1), std::invalid_argument);
    PartsLoudness meter(44100, 2);
    std::vector<float> frames(10 * 6);
    EXPECT_THROW(meter.add(frames.data(), 10, 5, 2), std::invalid_argument);  // two parts need 4 samples from 2 on
    EXPECT_NO_THROW(meter.add(frames.data(), 10, 6, 2));
}

}  // namespace
}  // namespace quavrel
