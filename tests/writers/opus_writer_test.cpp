// OPUSwriter: Ogg Opus judged by ffprobe and ffmpeg: codec, rate, channels, bit rate per
// rate control, and a decoded length equal to the input's to the sample.
#include "writers/opus_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

struct OpusCase {
    const char* name;
    int channels;
    int kbps;
    int control;        // opusbitratemode
    double tolerance;   // allowed relative distance of the file's bit rate from the asked one
    double seconds;
};

void PrintTo(const OpusCase& c, std::ostream* os) { *os << c.name; }

class OpusFile : public ::testing::TestWithParam<OpusCase> {};

TEST_P(OpusFile, DecodesAtTheAskedSettingsToTheExactLength) {
    const OpusCase& c = GetParam();
    TempDir dir;
    TConfig config = ConfigFor(fmtOpus);
    config.opusbitrate = c.kbps;
    config.opusbitratemode = c.control;
    const WAVEFORMATEX format = FloatFormat(48000, c.channels);
    const auto pcm = SinePcm(format, c.seconds, true);
    // 8188-byte blocks: whole frames, but not whole 20 ms Opus frames.
    const EncodeResult r = Encode(config, format, pcm, dir.file("tune.mid"), 8188);
    ASSERT_TRUE(r.written && r.finished);
    EXPECT_EQ(r.fileName, dir.file("tune.opus"));
    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "opus");
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_EQ(s.channels, c.channels);
    // The pre-skip and the last granule position trim the coding delay and the padding.
    const std::size_t frames = pcm.size() / format.nBlockAlign;
    EXPECT_EQ(Decode(r.fileName).size() / (2u * static_cast<unsigned>(c.channels)), frames);
    const double kbps = static_cast<double>(std::filesystem::file_size(r.fileName)) * 8.0 / c.seconds / 1000.0;
    EXPECT_NEAR(kbps, c.kbps, c.kbps * c.tolerance) << "file bit rate " << kbps;
}

// Noise makes the encoder use its bits; Ogg pages add about 1%. VBR follows the content, so
// its tolerance is the widest.
INSTANTIATE_TEST_SUITE_P(Settings, OpusFile,
                         ::testing::Values(OpusCase{"StereoVbr128", 2, 128, 0, 0.25, 3.0},
                                           OpusCase{"MonoVbr64", 1, 64, 0, 0.25, 3.0},
                                           OpusCase{"StereoCvbr96", 2, 96, 1, 0.10, 3.0},
                                           OpusCase{"StereoCbr256", 2, 256, 2, 0.05, 3.0},
                                           OpusCase{"MonoCbr32", 1, 32, 2, 0.05, 3.0},
                                           OpusCase{"ShorterThanOneFrame", 2, 128, 0, 10.0, 0.005}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpusSettings, StoredValuesOutsideTheirRangesAreHeldInside) {
    TConfig config;
    config.opusbitrate = 1000;
    config.opusbitratemode = 7;
    OpusStreamSettings s = OpusSettingsFor(config, 2, "/x/a.opus");
    EXPECT_EQ(s.bitrateKbps, 256);
    EXPECT_EQ(s.control, OpusRateControl::Vbr);
    config.opusbitrate = 0;
    EXPECT_EQ(OpusSettingsFor(config, 2, "/x/a.opus").bitrateKbps, 32);
}

TEST(OpusWriter, SameInputGivesTheSameBytes) {
    TempDir dir;
    const WAVEFORMATEX format = FloatFormat(48000, 2);
    const auto pcm = SinePcm(format, 1.0);
    std::filesystem::create_directory(dir.file("a"));
    std::filesystem::create_directory(dir.file("b"));
    const EncodeResult a = Encode(ConfigFor(fmtOpus), format, pcm, dir.file("a/song.mid"));
    const EncodeResult b = Encode(ConfigFor(fmtOpus), format, pcm, dir.file("b/song.mid"));
    EXPECT_EQ(ReadFileBytes(a.fileName), ReadFileBytes(b.fileName));
}

TEST(OpusWriter, RefusesPcmItCannotCode) {
    TempDir dir;
    for (const WAVEFORMATEX& f : {FloatFormat(44100, 2), PcmFormat(48000, 2, 16), FloatFormat(48000, 3)}) {
        EXPECT_THROW(CreateWriter(dir.file("x.mid"), WriterEnv{ConfigFor(fmtOpus), f, nullptr}), WriterError);
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.opus")));
    }
}

}  // namespace
}  // namespace quavrel::test
