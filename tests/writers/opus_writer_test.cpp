// SPDX-License-Identifier: GPL-3.0-or-later
// OPUSwriter: Ogg Opus judged by ffprobe and ffmpeg: codec, rate, channels, bit rate per
// rate control, and a decoded length equal to the input's to the sample.
#include "writers/opus_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

struct OpusCase {
    const char* name;
    int channels;
    int kbps;
    int control;        // opusbitratemode
    double tolerance;   // allowed relative distance of the stream's bit rate from the asked one
};

// The bit rate of the Opus packets alone (Ogg pages and headers left out), from ffprobe.
double PacketKbps(const std::string& path, double seconds) {
    std::string sizes;
    EXPECT_EQ(RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "packet=size", "-of",
                          "csv=p=0", path},
                         &sizes),
              0);
    double bytes = 0;
    std::istringstream lines(sizes);
    for (std::string line; std::getline(lines, line);) bytes += std::atof(line.c_str());
    return bytes * 8.0 / seconds / 1000.0;
}

// Encodes `seconds` of `channels` noisy sine at `config` into "tune.opus" in `dir`.
std::pair<EncodeResult, std::size_t> EncodeOpus(const TempDir& dir, const TConfig& config, int channels, double seconds) {
    const WAVEFORMATEX format = FloatFormat(48000, channels);
    const auto pcm = SinePcm(format, seconds, true);
    // 8188-byte blocks: whole frames, but not whole 20 ms Opus frames.
    return {Encode(config, format, pcm, dir.file("tune.mid"), 8188), pcm.size() / format.nBlockAlign};
}

void PrintTo(const OpusCase& c, std::ostream* os) { *os << c.name; }

class OpusFile : public ::testing::TestWithParam<OpusCase> {};

TEST_P(OpusFile, DecodesAtTheAskedSettingsToTheExactLength) {
    const OpusCase& c = GetParam();
    TempDir dir;
    TConfig config = ConfigFor(fmtOpus);
    config.opusbitrate = c.kbps;
    config.opusbitratemode = c.control;
    const double seconds = 3.0;
    const auto [r, frames] = EncodeOpus(dir, config, c.channels, seconds);
    ASSERT_TRUE(r.written && r.finished);
    EXPECT_EQ(r.fileName, dir.file("tune.opus"));
    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "opus");
    EXPECT_EQ(s.sampleRate, 48000);
    EXPECT_EQ(s.channels, c.channels);
    // The pre-skip and the last granule position trim the coding delay and the padding.
    EXPECT_EQ(Decode(r.fileName).size() / (2u * static_cast<unsigned>(c.channels)), frames);
    const double kbps = PacketKbps(r.fileName, seconds);
    EXPECT_NEAR(kbps, c.kbps, c.kbps * c.tolerance) << "packet bit rate " << kbps;
}

// Noise makes the encoder use its bits. VBR follows the content, so its tolerance is the
// widest.
INSTANTIATE_TEST_SUITE_P(Settings, OpusFile,
                         ::testing::Values(OpusCase{"StereoVbr128", 2, 128, 0, 0.25},
                                           OpusCase{"MonoVbr64", 1, 64, 0, 0.25},
                                           OpusCase{"StereoCvbr96", 2, 96, 1, 0.10},
                                           OpusCase{"StereoCbr256", 2, 256, 2, 0.02},
                                           OpusCase{"MonoCbr32", 1, 32, 2, 0.02}),
                         [](const auto& info) { return std::string(info.param.name); });

// Less than one 20 ms Opus frame: still exact, still a valid file.
TEST(OpusWriter, InputShorterThanAFrameKeepsItsLength) {
    TempDir dir;
    const auto [r, frames] = EncodeOpus(dir, ConfigFor(fmtOpus), 2, 0.005);
    ASSERT_TRUE(r.written && r.finished);
    EXPECT_EQ(Probe(r.fileName).codec, "opus");
    EXPECT_EQ(Decode(r.fileName).size() / 4u, frames);
}

// The encoder library cannot end an empty stream: the file fails with the reason instead.
TEST(OpusWriter, NoAudioAtAllFailsWithTheReason) {
    TempDir dir;
    auto writer = CreateWriter(dir.file("empty.mid"), WriterEnv{ConfigFor(fmtOpus), FloatFormat(48000, 2), nullptr});
    EXPECT_FALSE(writer->Finish());
    EXPECT_EQ(writer->ErrorText(), "There is no audio to encode: an Opus file needs at least one sample");
}

TEST(OpusSettings, StoredValuesOutsideTheirRangesAreHeldInside) {
    TConfig config;
    config.opusbitrate = 1000;
    config.opusbitratemode = 7;
    OpusStreamSettings s = OpusSettingsFor(config, 2);
    EXPECT_EQ(s.bitrateKbps, 256);
    EXPECT_EQ(s.control, OpusRateControl::Vbr);
    config.opusbitrate = 0;
    EXPECT_EQ(OpusSettingsFor(config, 2).bitrateKbps, 32);
}

// Both Ogg formats: the stream serial number comes from the audio, never from chance.
TEST(OggStreams, SameInputGivesTheSameBytes) {
    for (const auto& [codec, rate] : {std::pair{fmtOpus, 48000}, std::pair{fmtOGG, 44100}}) {
        TempDir dir;
        const WAVEFORMATEX format = FloatFormat(rate, 2);
        const auto pcm = SinePcm(format, 1.0);
        std::filesystem::create_directory(dir.file("a"));
        std::filesystem::create_directory(dir.file("b"));
        // Different names (as a temporary and its final name are): the bytes do not change.
        const EncodeResult a = Encode(ConfigFor(codec), format, pcm, dir.file("a/song.mid"));
        const EncodeResult b = Encode(ConfigFor(codec), format, pcm, dir.file("b/.tmp-1234-other.mid"));
        EXPECT_EQ(ReadFileBytes(a.fileName), ReadFileBytes(b.fileName)) << codec;
        // Other audio: another stream serial number.
        const EncodeResult c = Encode(ConfigFor(codec), format, SinePcm(format, 1.0, true), dir.file("c.mid"));
        EXPECT_NE(ReadFileBytes(a.fileName).substr(14, 4), ReadFileBytes(c.fileName).substr(14, 4)) << codec;
    }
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
