// SPDX-License-Identifier: GPL-3.0-or-later
// FLACwriter: lossless, so ffmpeg must give back every input byte; `flac -t` checks the
// stream (its MD5 signature included).
#include "writers/flac_writer.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

TEST(FlacWidening, SignExtendsLittleEndianSamples) {
    struct Row {
        int bits;
        std::vector<std::uint8_t> bytes;
        std::int32_t value;
    };
    const Row rows[] = {
        {16, {0xFF, 0x7F}, 32767},        {16, {0x00, 0x80}, -32768},       {16, {0xFF, 0xFF}, -1},
        {16, {0x34, 0x12}, 0x1234},       {24, {0xFF, 0xFF, 0x7F}, 8388607}, {24, {0x00, 0x00, 0x80}, -8388608},
        {24, {0xFF, 0xFF, 0xFF}, -1},     {24, {0x56, 0x34, 0x12}, 0x123456},
    };
    for (const Row& row : rows) {
        std::int32_t value = 0;
        WidenSamples(row.bytes.data(), 1, row.bits, &value);
        EXPECT_EQ(value, row.value) << row.bits << "-bit";
    }
}

struct FlacCase {
    const char* name;
    int rate, channels, bits, compression;
    bool nonSubset;
};

void PrintTo(const FlacCase& c, std::ostream* os) { *os << c.name; }

class FlacFile : public ::testing::TestWithParam<FlacCase> {};

TEST_P(FlacFile, DecodesToTheInputBytesAndPassesFlacTest) {
    const FlacCase& c = GetParam();
    TempDir dir;
    TConfig config = ConfigFor(fmtFLAC);
    config.flaccompression = c.compression;
    config.flacnonsubset = c.nonSubset;
    const WAVEFORMATEX format = PcmFormat(c.rate, c.channels, c.bits);
    const auto pcm = SinePcm(format, 1.0, true);
    const EncodeResult r = Encode(config, format, pcm, dir.file("piece.wav"));
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.fileName, dir.file("piece.flac"));

    std::string log;
    EXPECT_EQ(RunProgram({"flac", "-t", "-s", r.fileName}, &log, true), 0) << log;
    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "flac");
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_DOUBLE_EQ(s.duration, 1.0);
    const std::string decoded = Decode(r.fileName, c.bits == 24 ? "s24le" : "s16le");
    EXPECT_TRUE(decoded == std::string(pcm.begin(), pcm.end())) << "decoded PCM differs from the input";
}

INSTANTIATE_TEST_SUITE_P(Settings, FlacFile,
                         ::testing::Values(FlacCase{"Stereo16Default", 44100, 2, 16, 5, false},
                                           FlacCase{"Mono16Fastest", 22050, 1, 16, 0, false},
                                           FlacCase{"Stereo24Smallest", 48000, 2, 24, 8, false},
                                           FlacCase{"Mono24NonSubset96k", 96000, 1, 24, 8, true},
                                           FlacCase{"Stereo16HandEditedLevel", 8000, 2, 16, 42, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlacWriter, CompressionLevelReachesTheEncoder) {
    TempDir dir;
    const WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    const auto pcm = SinePcm(format, 1.0);
    auto sizeAt = [&](int level) {
        TConfig config = ConfigFor(fmtFLAC);
        config.flaccompression = level;
        return std::filesystem::file_size(Encode(config, format, pcm, dir.file("l" + std::to_string(level))).fileName);
    };
    EXPECT_GT(sizeAt(0), sizeAt(8));
}

// Only whole frames are encoded: the three bytes of a partial stereo frame are not.
TEST(FlacWriter, PartialTrailingFrameIsIgnored) {
    TempDir dir;
    const WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    auto pcm = SinePcm(format, 0.1);
    const std::size_t whole = pcm.size();
    pcm.insert(pcm.end(), {1, 2, 3});
    const EncodeResult r = Encode(ConfigFor(fmtFLAC), format, pcm, dir.file("part"), pcm.size());
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(Decode(r.fileName).size(), whole);
}

// An encoder that refuses its settings (nine channels) fails at creation and leaves no file.
TEST(FlacWriter, EncoderThatCannotStartFailsCreateAndLeavesNoFile) {
    TempDir dir;
    try {
        CreateWriter(dir.file("nine"), WriterEnv{ConfigFor(fmtFLAC), PcmFormat(44100, 9, 16), nullptr});
        FAIL() << "no error";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find("nine.flac"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("nine.flac")));
}

}  // namespace
}  // namespace quavrel::test
