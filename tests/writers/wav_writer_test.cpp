// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV writer's bytes, and real decoders reading its files.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/output_format.h"
#include "support/temp_dir.h"
#include "writers/tag_writer.h"
#include "writers/wav_writer.h"

namespace quavrel {
namespace {

using test::TempDir;

std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t le16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

struct WavCase {
    const char* name;
    int tag, rate, channels, bits;
    const char* ffprobeFormat;  // sample_fmt/codec as ffprobe reports it
};

const WavCase kWavCases[] = {
    {"u8_mono", 1, 8000, 1, 8, "pcm_u8"},
    {"s16_stereo", 1, 44100, 2, 16, "pcm_s16le"},
    {"s24_stereo", 1, 48000, 2, 24, "pcm_s24le"},
    {"s32_mono", 1, 96000, 1, 32, "pcm_s32le"},
    {"float_stereo", 3, 22050, 2, 32, "pcm_f32le"},
};

class WavHeaders : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavHeaders, HeaderMatchesFormatAndDecoders) {
    const WavCase& c = GetParam();
    TempDir dir;
    const WAVEFORMATEX f = FillWaveFormat(c.tag, c.rate, c.channels, c.bits);
    TConfig cfg;
    cfg.codec = fmtWAV;
    std::string name;
    const std::size_t oneSecond = f.nAvgBytesPerSec;
    {
        auto w = WAVwriter::Create(dir.file("out.mp3"), WriterEnv{cfg, f, nullptr});
        name = w->GetFileName();
        std::vector<std::uint8_t> pcm(oneSecond / 2, c.bits == 8 ? 128 : 0);
        ASSERT_TRUE(w->Write(pcm.data(), pcm.size()));
        ASSERT_TRUE(w->Write(pcm.data(), pcm.size()));
    }
    EXPECT_EQ(name, dir.file("out.wav"));
    const std::string bytes = test::ReadFileBytes(name);
    ASSERT_EQ(bytes.size(), 44 + oneSecond);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), oneSecond + 36);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 16), 16u);
    EXPECT_EQ(le16(bytes, 20), c.tag);
    EXPECT_EQ(le16(bytes, 22), c.channels);
    EXPECT_EQ(le32(bytes, 24), static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(le32(bytes, 28), f.nAvgBytesPerSec);
    EXPECT_EQ(le16(bytes, 32), c.channels * c.bits / 8);
    EXPECT_EQ(le16(bytes, 34), c.bits);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), oneSecond);

    std::string probe;
    ASSERT_EQ(test::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                "stream=codec_name,sample_rate,channels:format=duration", "-of",
                                "default=noprint_wrappers=1", name},
                               &probe),
              0);
    EXPECT_NE(probe.find(std::string("codec_name=") + c.ffprobeFormat), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=" + std::to_string(c.rate)), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=" + std::to_string(c.channels)), std::string::npos) << probe;
    EXPECT_NE(probe.find("duration=1.000000"), std::string::npos) << probe;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WavHeaders, ::testing::ValuesIn(kWavCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavWriter, NoPcmGivesA44ByteFile) {
    TempDir dir;
    TConfig cfg;
    const std::string path = dir.file("empty");
    { auto w = WAVwriter::Create(path, WriterEnv{cfg, FillWaveFormat(1, 44100, 2, 16), nullptr}); }
    const std::string bytes = test::ReadFileBytes(path + ".wav");
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(le32(bytes, 4), 36u);
    EXPECT_EQ(le32(bytes, 40), 0u);
}

// Data past what RIFF sizes describe (4 GiB, made small here) finishes the file as RF64:
// a ds64 chunk with the 64-bit sizes, the data moved on to make room for it. FFmpeg reads
// the same samples back, with the right length; data at the limit keeps the plain header.
TEST(WavWriter, DataPastTheRiffLimitIsWrittenAsRf64) {
    TempDir dir;
    const WAVEFORMATEX f = FillWaveFormat(1, 96000, 2, 16);
    const std::size_t threeSeconds = 3 * f.nAvgBytesPerSec;  // more than one step of the move
    std::string pcm(threeSeconds, '\0');
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<char>(i % 251);
    const auto write = [&](const std::string& path, std::uint64_t limit) {
        WAVwriter w(path, f, limit);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm.data());
        for (std::size_t at = 0; at < pcm.size(); at += 4000) ASSERT_TRUE(w.Write(bytes + at, 4000));
        ASSERT_TRUE(w.Finish());
    };
    write(dir.file("big.wav"), threeSeconds - 4);
    write(dir.file("fits.wav"), threeSeconds);

    const std::string big = test::ReadFileBytes(dir.file("big.wav"));
    ASSERT_EQ(big.size(), 80 + threeSeconds);
    EXPECT_EQ(big.substr(0, 16), std::string("RF64\xff\xff\xff\xffWAVEds64", 16));
    EXPECT_EQ(big.substr(76, 4), "\xff\xff\xff\xff");
    EXPECT_EQ(big.substr(80), pcm);
    EXPECT_EQ(test::ReadFileBytes(dir.file("fits.wav")).substr(0, 4), "RIFF");

    std::string probe;
    ASSERT_EQ(test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format=duration", "-of",
                                "default=noprint_wrappers=1", dir.file("big.wav")},
                               &probe),
              0);
    EXPECT_EQ(probe, "codec_name=pcm_s16le\nduration=3.000000\n");
    ASSERT_EQ(
        test::RunProgram({"ffmpeg", "-v", "error", "-i", dir.file("big.wav"), "-f", "s16le", dir.file("big.raw")}), 0);
    EXPECT_TRUE(test::ReadFileBytes(dir.file("big.raw")) == pcm);

    // TagLib cannot write RF64: the file keeps its music and goes without tags.
    OutputTags tags;
    tags.title = "Long";
    EXPECT_EQ(WriteTags(dir.file("big.wav"), "wav", tags), "");
    EXPECT_TRUE(test::ReadFileBytes(dir.file("big.wav")) == big);
}

TEST(WavWriter, ExtensionIsReplacedOnTheLastComponentOnly) {
    EXPECT_EQ(ReplaceExtension("/a/song.mp3", "wav"), "/a/song.wav");
    EXPECT_EQ(ReplaceExtension("/a.b/song", "wav"), "/a.b/song.wav");
    EXPECT_EQ(ReplaceExtension("/a/song.x.mid", "flac"), "/a/song.x.flac");
    EXPECT_EQ(ReplaceExtension("song", "ape"), "song.ape");
}

TEST(WavWriter, MissingFolderRaisesWithTheReason) {
    TConfig cfg;
    try {
        WAVwriter::Create("/nonexistent-folder/x.wav", WriterEnv{cfg, FillWaveFormat(1, 44100, 2, 16), nullptr});
        FAIL() << "no exception";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.wav"), std::string::npos);
    }
}

TEST(WavWriter, FullDiskIsReported) {
    TConfig cfg;
    // /dev/full accepts the open and fails every write with ENOSPC.
    auto w = std::make_unique<WAVwriter>("/dev/full", FillWaveFormat(1, 44100, 2, 16));
    std::vector<std::uint8_t> pcm(1 << 16);
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = w->Write(pcm.data(), pcm.size());
    EXPECT_FALSE(ok && w->Finish());
}

}  // namespace
}  // namespace quavrel
