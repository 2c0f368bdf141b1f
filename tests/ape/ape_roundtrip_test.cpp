// SPDX-License-Identifier: GPL-3.0-or-later
// Every level x mono/stereo x rate, on signals that stress the coder: FFmpeg's decoder (with
// the frame CRC check on) must give back exactly the PCM that went in. One test per level,
// channel count and rate; its signals are decoded in one ffmpeg run.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "ape_test_support.h"
#include "platform/ape/ape_format.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

enum class Length {
    Fixed,         // the case's own length
    ExactlyFrame,  // exactly the level's frame length
};

struct SignalCase {
    const char* name;
    Signal signal;
    Length length;
    std::size_t blocks;  // for Length::Fixed
};

const SignalCase SignalCases[] = {
    {"Silence", Signal::Silence, Length::Fixed, 20000},
    {"BelowOneFrame", Signal::Music, Length::Fixed, 4999},
    {"ExactlyOneFrame", Signal::Music, Length::ExactlyFrame, 0},
    {"IdenticalChannels", Signal::Identical, Length::Fixed, 30000},
    {"FullScaleSquare", Signal::Square, Length::Fixed, 30000},
    {"WhiteNoise", Signal::Noise, Length::Fixed, 30000},
    // Longer than one frame at the lower levels: a full frame, then a partial one.
    {"Music", Signal::Music, Length::Fixed, 100000},
};

const int Levels[] = {1000, 2000, 3000, 4000, 5000};
const int Rates[] = {8000, 22050, 44100, 96000};

using Param = std::tuple<int, int, int>;  // level, channels, rate

class ApeRoundTrip : public ::testing::TestWithParam<Param> {};

TEST_P(ApeRoundTrip, FfmpegDecodesTheExactInput) {
    const auto [level, channels, rate] = GetParam();
    const std::uint32_t bpf = ape::BlocksPerFrame(level);
    TempDir dir;

    std::vector<Pcm> inputs;
    std::vector<std::string> files, decodedFiles;
    for (const SignalCase& signal : SignalCases) {
        SCOPED_TRACE(signal.name);
        const std::size_t blocks = signal.length == Length::ExactlyFrame ? bpf : signal.blocks;
        inputs.push_back(MakeSignal(signal.signal, channels, blocks, static_cast<std::uint32_t>(level + rate)));
        files.push_back(dir.file(std::string(signal.name) + ".ape"));
        decodedFiles.push_back(dir.file(std::string(signal.name) + ".raw"));

        std::string error;
        EncodeOptions options;
        options.level = level;
        ASSERT_EQ(EncodeApe(files.back(), inputs.back(), channels, rate, options, &error), 0) << error;

        // The frame layout the case was meant to exercise.
        const std::string bytes = ReadFileBytes(files.back());
        EXPECT_EQ(Le16(bytes, 52), level);
        EXPECT_EQ(Le32(bytes, 64), (blocks + bpf - 1) / bpf) << "total frames";
        EXPECT_EQ(Le32(bytes, 60), blocks - (blocks - 1) / bpf * bpf) << "final frame blocks";
    }

    if (!DecodeAllWithFfmpeg(files, decodedFiles)) {
        // Say which file ffmpeg refused.
        for (std::size_t i = 0; i < files.size(); ++i) {
            Pcm decoded;
            std::string error;
            EXPECT_TRUE(DecodeWithFfmpeg(files[i], decoded, &error)) << SignalCases[i].name << ": " << error;
        }
        FAIL() << "ffmpeg refused at least one file";
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(SignalCases[i].name);
        const std::string decoded = ReadFileBytes(decodedFiles[i]);
        const Pcm& input = inputs[i];
        ASSERT_EQ(decoded.size(), input.size());
        const auto mismatch = std::mismatch(input.begin(), input.end(), decoded.begin(),
                                            [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
        EXPECT_TRUE(mismatch.first == input.end())
            << "first difference at byte " << (mismatch.first - input.begin()) << " of " << input.size();
    }
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
    const auto& [level, channels, rate] = info.param;
    return "L" + std::to_string(level) + (channels == 1 ? "_Mono_" : "_Stereo_") + std::to_string(rate);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ApeRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(Levels), ::testing::Values(1, 2),
                                            ::testing::ValuesIn(Rates)),
                         CaseName);

}  // namespace
}  // namespace quavrel::test
