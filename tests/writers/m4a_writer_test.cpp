// SPDX-License-Identifier: GPL-3.0-or-later
// M4Awriter: AAC-LC in .m4a judged by ffprobe and ffmpeg: codec and profile, rate,
// channels, bit rate, the index at the front of the file, a decoded length within one AAC
// frame of the input's, and the iTunSMPB gapless note read by mutagen.
#include "writers/m4a_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

struct M4ACase {
    const char* name;
    int rate;
    int channels;
    int kbps;
};

void PrintTo(const M4ACase& c, std::ostream* os) { *os << c.name; }

class M4AFile : public ::testing::TestWithParam<M4ACase> {};

TEST_P(M4AFile, DecodesAtTheAskedSettingsWithinOneFrame) {
    const M4ACase& c = GetParam();
    TempDir dir;
    TConfig config = ConfigFor(fmtM4A);
    config.m4abitrate = c.kbps;
    const WAVEFORMATEX format = FloatFormat(c.rate, c.channels);
    const double seconds = 2.0;
    const auto pcm = SinePcm(format, seconds, true);
    const EncodeResult r = Encode(config, format, pcm, dir.file("tune.mid"), 8188);
    ASSERT_TRUE(r.written && r.finished);
    EXPECT_EQ(r.fileName, dir.file("tune.m4a"));
    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "aac");
    EXPECT_EQ(ProbeEntry(r.fileName, "stream", "profile"), "LC");
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    // AAC carries at most 6144 bits per channel and frame: a low rate holds the bit rate there.
    const int asked = std::min(c.kbps, aac::MaxBitrateKbps(c.rate, c.channels));
    const double kbps = std::atof(ProbeEntry(r.fileName, "stream", "bit_rate").c_str()) / 1000.0;
    EXPECT_NEAR(kbps, asked, asked * 0.2) << "stream bit rate " << kbps;
    // The edit list skips the encoder delay and ends at the last real sample.
    const auto frames = static_cast<long>(pcm.size() / format.nBlockAlign);
    const auto decoded = static_cast<long>(Decode(r.fileName).size() / (2u * static_cast<unsigned>(c.channels)));
    EXPECT_LE(std::labs(decoded - frames), 1024) << "decoded " << decoded << " of " << frames;
    // iTunSMPB, as mutagen reads it: the encoder's delay, the padding that fills its last
    // frame and exactly the samples given.
    std::string tags;
    RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/tags/read_tags.py", r.fileName}, &tags);
    const auto note = tags.find("\"----:COM.APPLE.ITUNES:ITUNSMPB\": \"");
    ASSERT_NE(note, std::string::npos) << tags;
    unsigned delay = 0, padding = 0;
    unsigned long long samples = 0;
    ASSERT_EQ(std::sscanf(tags.c_str() + tags.find(": \"", note) + 3, " 00000000 %X %X %llX", &delay, &padding, &samples), 3);
    EXPECT_EQ(delay, 1024u);
    EXPECT_EQ(samples, static_cast<unsigned long long>(frames));
    EXPECT_EQ((delay + padding + samples) % 1024, 0u);
    EXPECT_LT(padding, 1024u);
    // Faststart: the index comes before the audio.
    const std::string bytes = ReadFileBytes(r.fileName);
    ASSERT_NE(bytes.find("moov"), std::string::npos);
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat"));
}

INSTANTIATE_TEST_SUITE_P(Settings, M4AFile,
                         ::testing::Values(M4ACase{"Stereo44100At192", 44100, 2, 192},
                                           M4ACase{"Mono22050At64", 22050, 1, 64},
                                           M4ACase{"Stereo48000At304", 48000, 2, 304},
                                           M4ACase{"Stereo96000At256", 96000, 2, 256},
                                           M4ACase{"Stereo16000At120", 16000, 2, 120},
                                           M4ACase{"Stereo8000At64", 8000, 2, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(M4AWriter, BitRateCeilingFollowsRateAndChannels) {
    EXPECT_EQ(aac::MaxBitrateKbps(8000, 1), 48);
    EXPECT_EQ(aac::MaxBitrateKbps(8000, 2), 96);
    EXPECT_EQ(aac::MaxBitrateKbps(22050, 1), 132);
    EXPECT_GT(aac::MaxBitrateKbps(44100, 2), 320);
}

TEST(M4AWriter, StoredBitRateIsHeldInsideItsRange) {
    TConfig config;
    config.m4abitrate = 10;
    EXPECT_EQ(M4ABitrateKbps(config), 64);
    config.m4abitrate = 9999;
    EXPECT_EQ(M4ABitrateKbps(config), 320);
}

TEST(M4AWriter, SameInputGivesTheSameBytes) {
    TempDir dir;
    const WAVEFORMATEX format = FloatFormat(44100, 2);
    const auto pcm = SinePcm(format, 1.0);
    std::filesystem::create_directory(dir.file("a"));
    std::filesystem::create_directory(dir.file("b"));
    const EncodeResult a = Encode(ConfigFor(fmtM4A), format, pcm, dir.file("a/song.mid"));
    const EncodeResult b = Encode(ConfigFor(fmtM4A), format, pcm, dir.file("b/song.mid"));
    EXPECT_EQ(ReadFileBytes(a.fileName), ReadFileBytes(b.fileName));
}

TEST(M4AWriter, RefusesPcmItCannotCodeAndLeavesNoFile) {
    TempDir dir;
    for (const WAVEFORMATEX& f : {PcmFormat(44100, 2, 16), FloatFormat(44100, 3), FloatFormat(7000, 2)}) {
        EXPECT_THROW(CreateWriter(dir.file("x.mid"), WriterEnv{ConfigFor(fmtM4A), f, nullptr}), WriterError);
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.m4a")));
    }
}

// A bit rate the PCM's rate cannot reach is refused when the writer is made, naming what fits,
// instead of writing a smaller one; the highest it takes is written.
TEST(M4AWriter, RefusesABitRateTheRateCannotReach) {
    TempDir dir;
    TConfig config = ConfigFor(fmtM4A);
    config.m4abitrate = 128;
    try {
        CreateWriter(dir.file("x.mid"), WriterEnv{config, FloatFormat(8000, 2), nullptr});
        ADD_FAILURE() << "no refusal";
    } catch (const WriterError& e) {
        EXPECT_STREQ(e.what(), "M4A at 8000 Hz stereo takes only 64 kbit/s: 128 kbit/s cannot be written at that "
                               "samplerate. Please choose another bitrate or samplerate.");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.m4a")));
    config.m4abitrate = 64;
    EXPECT_TRUE(Encode(config, FloatFormat(8000, 2), SinePcm(FloatFormat(8000, 2), 0.5), dir.file("x.mid")).finished);
}

}  // namespace
}  // namespace quavrel::test
