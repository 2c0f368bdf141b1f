// SPDX-License-Identifier: GPL-3.0-or-later
// OGGwriter: quality-driven Vorbis in Ogg pages, judged by ffprobe and ffmpeg.
#include "writers/ogg_writer.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

TEST(OggQuality, SliderStepIsATenthClamped) {
    EXPECT_FLOAT_EQ(OggQuality(0), 0.0f);
    EXPECT_FLOAT_EQ(OggQuality(5), 0.5f);
    EXPECT_FLOAT_EQ(OggQuality(10), 1.0f);
    EXPECT_FLOAT_EQ(OggQuality(11), 1.0f);
    EXPECT_FLOAT_EQ(OggQuality(-1), 0.0f);
}

struct OggCase {
    const char* name;
    int rate, channels;
};

void PrintTo(const OggCase& c, std::ostream* os) { *os << c.name; }

class OggFile : public ::testing::TestWithParam<OggCase> {};

TEST_P(OggFile, DecodesAtTheRateChannelsAndExactDuration) {
    const OggCase& c = GetParam();
    TempDir dir;
    const WAVEFORMATEX format = FloatFormat(c.rate, c.channels);
    const double seconds = 1.5;
    // 8190-byte blocks: whole frames but not whole encoder blocks.
    const EncodeResult r =
        Encode(ConfigFor(fmtOGG), format, SinePcm(format, seconds), dir.file("tune.mp3"), 8190);
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.fileName, dir.file("tune.ogg"));
    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "vorbis");
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    // The last page's granule position: exact to the sample.
    EXPECT_NEAR(s.duration, seconds, 0.5 / c.rate);
    EXPECT_FALSE(Decode(r.fileName).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, OggFile,
                         ::testing::Values(OggCase{"Stereo44100", 44100, 2}, OggCase{"Mono22050", 22050, 1},
                                           OggCase{"Stereo48000", 48000, 2}, OggCase{"Mono8000", 8000, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OggWriter, HigherQualityStepsGiveHigherBitRates) {
    TempDir dir;
    const WAVEFORMATEX format = FloatFormat(44100, 2);
    const auto pcm = SinePcm(format, 1.0, true);
    std::uintmax_t previous = 0;
    for (int quality : {0, 3, 5, 8, 10}) {
        TConfig config = ConfigFor(fmtOGG);
        config.oggquality = quality;
        const auto name = Encode(config, format, pcm, dir.file("q" + std::to_string(quality))).fileName;
        const auto size = std::filesystem::file_size(name);
        EXPECT_GT(size, previous) << "quality step " << quality;
        previous = size;
    }
}

// A file that received no PCM at all is still a valid, empty Vorbis stream.
TEST(OggWriter, NoPcmGivesAValidEmptyStream) {
    TempDir dir;
    const EncodeResult r = Encode(ConfigFor(fmtOGG), FloatFormat(44100, 2), {}, dir.file("empty"));
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(Probe(r.fileName).codec, "vorbis");
}

// libvorbisenc has no mode for 400 kHz: the encoder refuses, which shows at the first
// block with the encoder's message and fails the file.
TEST(OggWriter, EncoderThatRefusesTheSettingsFailsTheFirstBlock) {
    TempDir dir;
    RecordingSink sink;
    const WAVEFORMATEX format = FloatFormat(400000, 1);
    const auto pcm = SinePcm(format, 0.01);
    auto writer = CreateWriter(dir.file("low"), WriterEnv{ConfigFor(fmtOGG), format, &sink});
    EXPECT_TRUE(sink.shown.empty());
    EXPECT_FALSE(writer->Write(pcm.data(), pcm.size()));
    EXPECT_FALSE(writer->Finish());
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "Error!");
    EXPECT_EQ(sink.shown[0].text, "OGG vbEncWrite Error. ");
}

}  // namespace
}  // namespace quavrel::test
