// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a decoded output below 48 kHz (AMR's 8 and 16 kHz, 44.1 kHz): its true peak
// and loudness read as FFmpeg's ebur128 meter (peak=true, 192 kHz) reads them, on signals
// whose peaks lie between the samples, and the same reading in whatever blocks it comes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/dsp/low_rate_peaks.h"
#include "platform/ffmpeg/decoded_loudness.h"
#include "support/ffmpeg_meter.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

struct LowRateCase {
    const char* name;
    int rate;
    int channels;
    std::vector<float> samples;  // interleaved
};

void PrintTo(const LowRateCase& c, std::ostream* os) { *os << c.name; }

// `seconds` of `channels` channels at `rate`, sample f of channel c from `at(c, f)`, faded
// in and out over 20 ms: at an abrupt start or end the two meters read the ringing
// differently (ours takes the stream as preceded and followed by silence; on a band-edge sine
// cut off at both ends they differ by 1.3 dB), which a rendered output, starting from silence
// and ending in its ring-out, does not have.
std::vector<float> Signal(int rate, int channels, double seconds, const std::function<double(int, std::size_t)>& at) {
    const auto frames = static_cast<std::size_t>(seconds * rate);
    const auto fade = static_cast<std::size_t>(rate / 50);
    std::vector<float> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const std::size_t edge = std::min(f, frames - 1 - f);
        const double gain = edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) / fade);
        for (int c = 0; c < channels; ++c)
            s[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<float>(gain * at(c, f));
    }
    return s;
}

double Sine(double hz, int rate, std::size_t f, double phase = 0.0) {
    return std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(f) / rate + phase);
}

std::vector<LowRateCase> Cases() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-0.5, 0.5);
    std::uniform_real_distribution<double> band(100.0, 16000.0), phase(0.0, 2.0 * std::numbers::pi);
    std::vector<double> partials(40), phases(40);
    for (std::size_t k = 0; k < partials.size(); ++k) partials[k] = band(random), phases[k] = phase(random);
    return {
        // Near the band edge, where most samples fall far under the peaks between them.
        {"sine_near_the_band_edge_at_8kHz", 8000, 1, Signal(8000, 1, 2.0, [](int, std::size_t f) { return 0.5 * Sine(3700, 8000, f, 0.3); })},
        {"sweep_at_8kHz", 8000, 1, Signal(8000, 1, 3.0, [](int, std::size_t f) {
             const double t = static_cast<double>(f) / 8000;
             return 0.7 * std::sin(2.0 * std::numbers::pi * 100.0 * 3.0 / std::log(38.0) * (std::exp(t / 3.0 * std::log(38.0)) - 1.0));
         })},
        // Hard edges: overshoot between the samples.
        {"square_at_8kHz", 8000, 1, Signal(8000, 1, 2.0, [](int, std::size_t f) { return (f / 16) % 2 ? 0.6 : -0.6; })},
        // A chord clipped at 0.8, as a loud take is.
        {"clipped_chord_at_8kHz", 8000, 1, Signal(8000, 1, 2.0, [](int, std::size_t f) {
             const double v = 0.5 * Sine(440, 8000, f) + 0.4 * Sine(1330, 8000, f) + 0.3 * Sine(2910, 8000, f);
             return std::clamp(v, -0.8, 0.8);
         })},
        {"noise_at_16kHz", 16000, 1, Signal(16000, 1, 2.0, [&](int, std::size_t) { return noise(random); })},
        {"sine_near_the_band_edge_at_16kHz", 16000, 1, Signal(16000, 1, 2.0, [](int, std::size_t f) { return 0.6 * Sine(7600, 16000, f, 1.1); })},
        // Stereo, the louder channel the right one.
        {"stereo_sines_at_44100Hz", 44100, 2, Signal(44100, 2, 2.0, [](int c, std::size_t f) {
             return c == 0 ? 0.4 * Sine(5000, 44100, f) : 0.7 * Sine(9500, 44100, f, 0.7);
         })},
        // The top of a lossy encoder's band at 44.1 kHz, and a dense mixture up to it (white
        // noise up to 22 kHz, which no lossy output holds, reads 0.2 dB under FFmpeg's meter).
        {"sine_at_15kHz_at_44100Hz", 44100, 2, Signal(44100, 2, 2.0, [](int c, std::size_t f) { return 0.5 * Sine(15000, 44100, f, c); })},
        {"partials_up_to_16kHz_at_44100Hz", 44100, 2, Signal(44100, 2, 2.0, [&](int c, std::size_t f) {
             double v = 0.0;
             for (std::size_t k = 0; k < partials.size(); ++k) v += 0.04 * Sine(partials[k], 44100, f, phases[k] + c);
             return v;
         })},
    };
}

// A float WAV file of the case (what FFmpeg decodes, as it decodes an output, for both meters).
void WriteFloatWav(const std::string& path, const LowRateCase& c) {
    const auto put = [](std::string& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto dataBytes = static_cast<std::uint32_t>(c.samples.size() * sizeof(float));
    const auto channels = static_cast<std::uint32_t>(c.channels), rate = static_cast<std::uint32_t>(c.rate);
    std::string wav = "RIFF";
    put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 3, 2);  // IEEE float
    put(wav, channels, 2);
    put(wav, rate, 4);
    put(wav, rate * channels * 4, 4);
    put(wav, channels * 4, 2);
    put(wav, 32, 2);
    wav += "data";
    put(wav, dataBytes, 4);
    const std::size_t header = wav.size();
    wav.resize(header + dataBytes);
    std::memcpy(wav.data() + header, c.samples.data(), dataBytes);
    test::WriteFileBytes(path, wav);
}

double Db(double linear) { return 20.0 * std::log10(linear); }

class LowRateCheck : public ::testing::TestWithParam<LowRateCase> {};

TEST_P(LowRateCheck, ReadsWhatFfmpegsMeterReads) {
    const LowRateCase& c = GetParam();
    test::TempDir dir;
    const std::string file = dir.file("signal.wav");
    WriteFloatWav(file, c);
    const test::Heard ffmpeg = test::FfmpegMeter(file);
    const auto ours = MeasureDecodedFile(file);
    ASSERT_TRUE(ours);
    EXPECT_NEAR(Db(ours->truePeak), ffmpeg.truePeakDb, 0.1);
    EXPECT_NEAR(ours->integratedLufs, ffmpeg.lufs, 0.1);
    EXPECT_GE(ours->truePeak, ours->samplePeak);
}

// The peaks between samples are found whatever blocks the decoder hands over.
TEST_P(LowRateCheck, TheSameInAnyBlocks) {
    const LowRateCase& c = GetParam();
    const auto width = static_cast<std::size_t>(c.channels);
    const auto read = [&](std::size_t block) {
        LowRatePeaks peaks(c.rate, c.channels);
        for (std::size_t at = 0; at < c.samples.size(); at += block * width)
            peaks.add(c.samples.data() + at, std::min(block * width, c.samples.size() - at) / width);
        return peaks.truePeak();
    };
    const double whole = read(c.samples.size() / width);
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{160}, std::size_t{1000}}) EXPECT_EQ(read(block), whole) << block;
}

INSTANTIATE_TEST_SUITE_P(Signals, LowRateCheck, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Silence reads 0; a spike as the stream's very last sample, after a stretch skipped as
// quiet, is still read (and the stream is taken as followed by silence).
TEST(LowRatePeaks, SilenceAndTheLastSample) {
    LowRatePeaks peaks(8000, 1);
    EXPECT_EQ(peaks.truePeak(), 0.0);
    const std::vector<float> silence(3000, 0.0f);
    peaks.add(silence.data(), silence.size());
    EXPECT_EQ(peaks.truePeak(), 0.0);
    const float spike = 0.8f;
    peaks.add(&spike, 1);
    EXPECT_EQ(peaks.samplePeak(), 0.8f);
    EXPECT_GE(peaks.truePeak(), 0.8f);
}

}  // namespace
}  // namespace quavrel
