// SPDX-License-Identifier: GPL-3.0-or-later
// AMRwriter: storage-format files of whole 20 ms frames, decoded by ffmpeg's AMR decoders.
#include "writers/amr_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

struct AmrCase {
    const char* name;
    int rate;
    int amrbitrate;
    const char* magic;
    const char* codec;
    int frameType;  // the mode in every frame's header byte
};

void PrintTo(const AmrCase& c, std::ostream* os) { *os << c.name; }

class AmrFile : public ::testing::TestWithParam<AmrCase> {};

TEST_P(AmrFile, MagicFrameModeAndPaddedDuration) {
    const AmrCase& c = GetParam();
    TempDir dir;
    TConfig config = ConfigFor(fmtAMR);
    config.amrbitrate = c.amrbitrate;
    const WAVEFORMATEX format = PcmFormat(c.rate, 1, 16);
    const double seconds = 1.234;  // 61 whole frames and 14 ms left over, padded into a 62nd
    const EncodeResult r = Encode(config, format, SinePcm(format, seconds), dir.file("voice.wav"));
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.fileName, dir.file("voice.amr"));

    const std::string bytes = ReadFileBytes(r.fileName);
    const std::string magic = c.magic;
    ASSERT_EQ(bytes.substr(0, magic.size()), magic);
    // Every frame starts with its header byte; its frame type is the codec mode.
    const int frameType = (static_cast<unsigned char>(bytes[magic.size()]) >> 3) & 0x0F;
    EXPECT_EQ(frameType, c.frameType);
    EXPECT_EQ((bytes.size() - magic.size()) % 62, 0u) << "62 frames of one size";

    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, c.codec);
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, 1);
    const std::size_t samplesPerFrame = static_cast<std::size_t>(c.rate) / 50;
    EXPECT_EQ(Decode(r.fileName).size(), 62 * samplesPerFrame * 2) << "nothing lost: the last 14 ms padded to a frame";
}

INSTANTIATE_TEST_SUITE_P(
    BitRates, AmrFile,
    ::testing::Values(AmrCase{"NarrowBand12200", 8000, 0, "#!AMR\n", "amr_nb", 7},
                      AmrCase{"NarrowBand4750", 8000, 7, "#!AMR\n", "amr_nb", 0},
                      AmrCase{"NarrowBandIndexFromWideListClamps", 8000, 8, "#!AMR\n", "amr_nb", 0},
                      AmrCase{"WideBand23850", 16000, 0, "#!AMR-WB\n", "amr_wb", 8},
                      AmrCase{"WideBand12650", 16000, 6, "#!AMR-WB\n", "amr_wb", 2},
                      AmrCase{"WideBand6600", 16000, 8, "#!AMR-WB\n", "amr_wb", 0}),
    [](const auto& info) { return std::string(info.param.name); });

class AmrFraming : public ::testing::Test {
protected:
    // Narrow-band 12.2 kbit/s: 320 PCM bytes make one 32-byte frame.
    std::string EncodeBlocks(const std::vector<std::size_t>& blocks, const std::string& name) {
        const WAVEFORMATEX format = PcmFormat(8000, 1, 16);
        const auto pcm = SinePcm(format, 1.0);
        auto writer = CreateWriter(dir.file(name), WriterEnv{ConfigFor(fmtAMR), format, nullptr});
        std::size_t at = 0;
        for (std::size_t n : blocks) {
            EXPECT_TRUE(writer->Write(pcm.data() + at, n));
            at += n;
        }
        EXPECT_TRUE(writer->Finish());
        return ReadFileBytes(writer->GetFileName());
    }
    static constexpr std::size_t Magic = 6, Frame = 32;
    TempDir dir;
};

TEST_F(AmrFraming, FramesCompleteAcrossBlocksAndThePartialFrameIsPadded) {
    // 1000 bytes: three frames, 40 bytes left for a fourth filled with silence. 300 more:
    // the fourth frame whole, 20 bytes left for a fifth.
    EXPECT_EQ(EncodeBlocks({1000}, "a").size(), Magic + 4 * Frame);
    const std::string twoBlocks = EncodeBlocks({1000, 300}, "b");
    EXPECT_EQ(twoBlocks.size(), Magic + 5 * Frame);
    EXPECT_EQ(EncodeBlocks({1300}, "c"), twoBlocks);
    EXPECT_EQ(EncodeBlocks({319}, "d").size(), Magic + Frame) << "under one frame: one padded frame";
    EXPECT_EQ(EncodeBlocks({}, "e"), "#!AMR\n") << "nothing given: the magic line only";
}

TEST_F(AmrFraming, BlocksOfAnyLengthGiveTheFramesOfOneBlock) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> length(1, 700);
    std::vector<std::size_t> blocks;
    std::size_t total = 0;
    while (total < 15000) {
        blocks.push_back(length(random));
        total += blocks.back();
    }
    blocks.push_back(1);  // a one-byte block, half a sample
    ++total;
    EXPECT_EQ(EncodeBlocks(blocks, "pieces"), EncodeBlocks({total}, "whole"));
}

TEST(AmrWriter, RefusesPcmItCannotFrame) {
    TempDir dir;
    EXPECT_THROW(CreateWriter(dir.file("s"), WriterEnv{ConfigFor(fmtAMR), PcmFormat(8000, 2, 16), nullptr}),
                 WriterError);
    EXPECT_THROW(CreateWriter(dir.file("r"), WriterEnv{ConfigFor(fmtAMR), PcmFormat(44100, 1, 16), nullptr}),
                 WriterError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.amr")));
}

}  // namespace
}  // namespace quavrel::test
