// SPDX-License-Identifier: GPL-3.0-or-later
// The compressor's behaviour as a library: block lengths, frame boundaries, the seek table,
// stored header and tail data, the descriptor MD5, the header fields FFmpeg reports, and
// every way a call can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "ape_test_support.h"
#include "platform/ape/ape_compress.h"
#include "platform/ape/ape_format.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

Pcm Concat(std::initializer_list<Pcm> parts) {
    Pcm out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Stereo frames of every kind in one file: silent, identical channels, one channel silent,
// extremes, music; the frames are short so that each segment gets frames of its own.
Pcm MixedStereo() {
    Pcm oneSided = MakeSignal(Signal::Music, 2, 5000, 9);
    for (std::size_t i = 0; i < oneSided.size(); i += 4) oneSided[i] = oneSided[i + 1] = 0;
    return Concat({MakeSignal(Signal::Silence, 2, 9000), MakeSignal(Signal::Identical, 2, 9000, 2), oneSided,
                   MakeSignal(Signal::Extremes, 2, 3000), MakeSignal(Signal::Music, 2, 7000, 4),
                   MakeSignal(Signal::Silence, 2, 100)});
}

Pcm MixedMono() {
    return Concat({MakeSignal(Signal::Silence, 1, 9000), MakeSignal(Signal::Music, 1, 9000, 5),
                   MakeSignal(Signal::Square, 1, 5000), MakeSignal(Signal::Extremes, 1, 3000),
                   MakeSignal(Signal::Silence, 1, 100)});
}

void ExpectDecodesTo(const std::string& file, const Pcm& expected) {
    Pcm decoded;
    std::string error;
    ASSERT_TRUE(DecodeWithFfmpeg(file, decoded, &error)) << error;
    ASSERT_EQ(decoded.size(), expected.size());
    EXPECT_TRUE(decoded == expected);
}

// Many short frames at every level: per-frame reset of every filter, frame flags that change
// from frame to frame, a partial last frame. The descriptor MD5 is the one the format defines.
TEST(ApeCompress, ShortFramesOfEveryKindAtEveryLevel) {
    for (int level : {1000, 2000, 3000, 4000, 5000}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", channels " + std::to_string(channels));
            const Pcm input = channels == 2 ? MixedStereo() : MixedMono();
            TempDir dir;
            EncodeOptions options;
            options.level = level;
            options.frameBlocks = 4096;
            ASSERT_EQ(EncodeApe(dir.file("m.ape"), input, channels, 44100, options), 0);
            const std::string f = ReadFileBytes(dir.file("m.ape"));
            const std::size_t blocks = input.size() / (2 * channels);
            EXPECT_EQ(Le32(f, 56), 4096u);
            EXPECT_EQ(Le32(f, 64), (blocks + 4095) / 4096);
            EXPECT_EQ(StoredMd5(dir.file("m.ape")), FormatMd5(dir.file("m.ape")));
            ExpectDecodesTo(dir.file("m.ape"), input);
        }
    }
}

TEST(ApeCompress, SilentFrameHoldsOnlyFlagsAndFlush) {
    TempDir dir;
    EncodeOptions options;
    options.level = 5000;
    ASSERT_EQ(EncodeApe(dir.file("s.ape"), MakeSignal(Signal::Silence, 2, 50000), 2, 44100, options), 0);
    const std::string f = ReadFileBytes(dir.file("s.ape"));
    EXPECT_EQ(Le32(f, 24), 16u) << "CRC, flags 3, the empty coder's five bytes, padding";
    EXPECT_EQ(Le32(f, 0x50 + 4), ape::FrameStereoSilence);
    ExpectDecodesTo(dir.file("s.ape"), MakeSignal(Signal::Silence, 2, 50000));
}

// However the data is cut into AddData calls (partial blocks and frames included) and
// whatever length was announced, the file is the same.
TEST(ApeCompress, SameFileWhateverTheBlockLengthsAndAnnouncedSize) {
    const Pcm input = MakeSignal(Signal::Music, 2, 25000, 11);
    TempDir dir;
    EncodeOptions base;
    base.level = 3000;
    base.frameBlocks = 3000;
    base.chunkBytes = input.size();
    ASSERT_EQ(EncodeApe(dir.file("ref.ape"), input, 2, 44100, base), 0);
    const std::string reference = ReadFileBytes(dir.file("ref.ape"));
    ExpectDecodesTo(dir.file("ref.ape"), input);

    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{8191}, std::size_t{8192},
                              std::size_t{12000}, std::size_t{12001}}) {
        EncodeOptions o = base;
        o.chunkBytes = chunk;
        ASSERT_EQ(EncodeApe(dir.file("c.ape"), input, 2, 44100, o), 0);
        EXPECT_EQ(ReadFileBytes(dir.file("c.ape")), reference) << "blocks of " << chunk << " bytes";
    }
    // Announced lengths: none, too small, exact, too large (the seek table room moves).
    for (std::int64_t announced : {std::int64_t{0}, std::int64_t{1}, static_cast<std::int64_t>(input.size()),
                                   static_cast<std::int64_t>(input.size()) * 50}) {
        EncodeOptions o = base;
        o.maxAudioBytes = announced;
        ASSERT_EQ(EncodeApe(dir.file("a.ape"), input, 2, 44100, o), 0);
        EXPECT_EQ(ReadFileBytes(dir.file("a.ape")), reference) << "announced " << announced;
    }
}

TEST(ApeCompress, RandomChunksAcrossFrameBoundaries) {
    const Pcm input = MakeSignal(Signal::Music, 1, 40000, 12);
    TempDir dir;
    const WAVEFORMATEX format = Pcm16Format(1, 22050);
    ape::APECompress compressor;
    compressor.SetBlocksPerFrame(5000);
    ASSERT_EQ(compressor.Start(dir.file("r.ape"), &format, -1, 2000, nullptr, -1), 0);
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::size_t> length(0, 30000);
    for (std::size_t at = 0; at < input.size();) {
        const std::size_t n = std::min(length(rng), input.size() - at);
        ASSERT_EQ(compressor.AddData(input.data() + at, n), 0);
        at += n;
    }
    ASSERT_EQ(compressor.Finish(nullptr, 0, 0), 0);
    ExpectDecodesTo(dir.file("r.ape"), input);
}

// A stored WAV header and WAV tail data are placed and counted as the format says, an APEv2
// tag after them is not WAV data; FFmpeg still decodes the audio and reads the tag.
TEST(ApeCompress, StoredHeaderTailAndTag) {
    const Pcm input = MakeSignal(Signal::Music, 2, 10000, 13);
    std::string wavHeader(44, '\0');
    wavHeader.replace(0, 4, "RIFF");
    const std::string wavTail = "LIST\x04\0\0\0abcd";  // 12 bytes of a trailing chunk
    std::string tag;
    auto put32 = [&tag](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) tag += static_cast<char>(v >> (8 * i));
    };
    put32(7);
    put32(0);
    tag += std::string("Title") + '\0' + "quavrel";
    const std::uint32_t itemBytes = static_cast<std::uint32_t>(tag.size());
    tag += "APETAGEX";
    put32(2000);
    put32(itemBytes + 32);
    put32(1);
    put32(0);
    tag += std::string(8, '\0');
    const std::string tail = wavTail + tag;

    TempDir dir;
    const WAVEFORMATEX format = Pcm16Format(2, 44100);
    ape::APECompress compressor;
    compressor.SetBlocksPerFrame(4000);
    ASSERT_EQ(compressor.Start(dir.file("t.ape"), &format, -1, 2000, wavHeader.data(),
                               static_cast<std::int64_t>(wavHeader.size())),
              0);
    ASSERT_EQ(compressor.AddData(input.data(), input.size()), 0);
    ASSERT_EQ(compressor.Finish(tail.data(), static_cast<std::int64_t>(tail.size()),
                                static_cast<std::int64_t>(wavTail.size())),
              0);

    const std::string f = ReadFileBytes(dir.file("t.ape"));
    EXPECT_EQ(Le16(f, 54), 0u) << "no 'create WAV header' flag when one is stored";
    EXPECT_EQ(Le32(f, 20), 44u);
    EXPECT_EQ(Le32(f, 32), wavTail.size());
    const std::uint32_t tableEnd = 52 + 24 + Le32(f, 16);
    EXPECT_EQ(f.substr(tableEnd, 44), wavHeader);
    EXPECT_EQ(Le32(f, 76), tableEnd + 44) << "first seek entry points past the stored header";
    EXPECT_EQ(f.substr(f.size() - tail.size()), tail);
    EXPECT_EQ(StoredMd5(dir.file("t.ape")), FormatMd5(dir.file("t.ape")));
    ExpectDecodesTo(dir.file("t.ape"), input);
    EXPECT_NE(ProbeStream(dir.file("t.ape"), "sample_rate").find("44100"), std::string::npos);
    std::string tags;
    RunProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags=Title", "-of", "default=nw=1",
                dir.file("t.ape")},
               &tags);
    EXPECT_NE(tags.find("quavrel"), std::string::npos) << tags;
}

// The check the tests rely on is live: FFmpeg reports a frame whose CRC does not match.
TEST(ApeCompress, FfmpegNoticesACorruptedCrc) {
    TempDir dir;
    EncodeOptions options;
    ASSERT_EQ(EncodeApe(dir.file("ok.ape"), MakeSignal(Signal::Music, 2, 5000), 2, 44100, options), 0);
    std::string f = ReadFileBytes(dir.file("ok.ape"));
    f[Le32(f, 76)] ^= 0x01;  // lowest CRC bit of the first frame
    WriteFileBytes(dir.file("bad.ape"), f);
    Pcm decoded;
    EXPECT_FALSE(DecodeWithFfmpeg(dir.file("bad.ape"), decoded));
}

struct ProbeCase {
    int rate, channels;
    std::size_t blocks;
};

class ApeProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ApeProbe, FfprobeReportsRateChannelsAndDuration) {
    const ProbeCase c = GetParam();
    TempDir dir;
    EncodeOptions options;
    ASSERT_EQ(EncodeApe(dir.file("p.ape"), MakeSignal(Signal::Music, c.channels, c.blocks), c.channels, c.rate,
                        options),
              0);
    EXPECT_EQ(ProbeStream(dir.file("p.ape"), "sample_rate,channels,duration_ts,bits_per_raw_sample"),
              "sample_rate=" + std::to_string(c.rate) + "\nchannels=" + std::to_string(c.channels) +
                  "\nduration_ts=" + std::to_string(c.blocks) + "\nbits_per_raw_sample=16\n");
    EXPECT_EQ(StoredMd5(dir.file("p.ape")), FormatMd5(dir.file("p.ape")));
}

INSTANTIATE_TEST_SUITE_P(RatesAndChannels, ApeProbe,
                         ::testing::Values(ProbeCase{8000, 1, 1}, ProbeCase{8000, 2, 80000},
                                           ProbeCase{22050, 1, 150000}, ProbeCase{22050, 2, 22050},
                                           ProbeCase{44100, 1, 73728}, ProbeCase{44100, 2, 73729},
                                           ProbeCase{96000, 1, 96001}, ProbeCase{96000, 2, 250000}));

// Formats, levels and header arguments the compressor refuses, before any file exists.
TEST(ApeCompressErrors, RefusedStartCreatesNoFile) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
        int level;
        std::int64_t headerBytes;
        int expected;
    };
    auto with = [](auto change) {
        WAVEFORMATEX f = Pcm16Format(2, 44100);
        change(f);
        return f;
    };
    const Case cases[] = {
        {"8-bit", with([](WAVEFORMATEX& f) { f.wBitsPerSample = 8, f.nBlockAlign = 2; }), 2000, -1,
         ape::apeErrorUnsupportedFormat},
        {"24-bit", with([](WAVEFORMATEX& f) { f.wBitsPerSample = 24, f.nBlockAlign = 6; }), 2000, -1,
         ape::apeErrorUnsupportedFormat},
        {"float", with([](WAVEFORMATEX& f) { f.wFormatTag = WAVE_FORMAT_IEEE_FLOAT; }), 2000, -1,
         ape::apeErrorUnsupportedFormat},
        {"3 channels", with([](WAVEFORMATEX& f) { f.nChannels = 3, f.nBlockAlign = 6; }), 2000, -1,
         ape::apeErrorUnsupportedFormat},
        {"block align", with([](WAVEFORMATEX& f) { f.nBlockAlign = 2; }), 2000, -1, ape::apeErrorUnsupportedFormat},
        {"rate 0", with([](WAVEFORMATEX& f) { f.nSamplesPerSec = 0; }), 2000, -1, ape::apeErrorUnsupportedFormat},
        {"level 1500", Pcm16Format(2, 44100), 1500, -1, ape::apeErrorInvalidLevel},
        {"level 0", Pcm16Format(2, 44100), 0, -1, ape::apeErrorInvalidLevel},
        {"level 6000", Pcm16Format(2, 44100), 6000, -1, ape::apeErrorInvalidLevel},
        {"header size -2", Pcm16Format(2, 44100), 2000, -2, ape::apeErrorInvalidArgument},
        {"header size without data", Pcm16Format(2, 44100), 2000, 44, ape::apeErrorInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ape::APECompress compressor;
        EXPECT_EQ(compressor.Start(dir.file("x.ape"), &c.format, -1, c.level, nullptr, c.headerBytes), c.expected);
        EXPECT_FALSE(compressor.ErrorText().empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.ape")));
    }
    ape::APECompress compressor;
    EXPECT_EQ(compressor.Start("x.ape", nullptr, -1, 2000, nullptr, -1), ape::apeErrorUnsupportedFormat);
}

TEST(ApeCompressErrors, UncreatableFileNamesThePathAndReason) {
    TempDir dir;
    const WAVEFORMATEX format = Pcm16Format(2, 44100);
    for (const std::string& path : {dir.file("missing/x.ape"), dir.path().string()}) {
        ape::APECompress compressor;
        EXPECT_EQ(compressor.Start(path, &format, -1, 2000, nullptr, -1), ape::apeErrorCreateFile);
        EXPECT_NE(compressor.ErrorText().find(path), std::string::npos) << compressor.ErrorText();
    }
}

TEST(ApeCompressErrors, CallsOutOfOrder) {
    TempDir dir;
    const WAVEFORMATEX format = Pcm16Format(2, 44100);
    const Pcm pcm = MakeSignal(Signal::Music, 2, 100);
    ape::APECompress compressor;
    EXPECT_EQ(compressor.AddData(pcm.data(), pcm.size()), ape::apeErrorCallOrder);
    EXPECT_EQ(compressor.Finish(nullptr, 0, 0), ape::apeErrorCallOrder);
    ASSERT_EQ(compressor.Start(dir.file("o.ape"), &format, -1, 2000, nullptr, -1), 0);
    EXPECT_EQ(compressor.Start(dir.file("o.ape"), &format, -1, 2000, nullptr, -1), ape::apeErrorCallOrder);
    ASSERT_EQ(compressor.AddData(pcm.data(), pcm.size()), 0);
    EXPECT_EQ(compressor.Finish(nullptr, 4, 0), ape::apeErrorInvalidArgument);
    ASSERT_EQ(compressor.Finish(nullptr, 0, 0), 0);
    EXPECT_EQ(compressor.AddData(pcm.data(), pcm.size()), ape::apeErrorCallOrder);
    EXPECT_EQ(compressor.Finish(nullptr, 0, 0), ape::apeErrorCallOrder);
    ExpectDecodesTo(dir.file("o.ape"), pcm);
}

// No decodable APE file holds zero samples, so an empty input fails clearly.
TEST(ApeCompressErrors, EmptyInputIsRefusedAtFinish) {
    TempDir dir;
    const WAVEFORMATEX format = Pcm16Format(1, 8000);
    ape::APECompress compressor;
    ASSERT_EQ(compressor.Start(dir.file("e.ape"), &format, -1, 2000, nullptr, -1), 0);
    EXPECT_EQ(compressor.AddData(nullptr, 0), 0);
    EXPECT_EQ(compressor.Finish(nullptr, 0, 0), ape::apeErrorNoAudio);
    EXPECT_NE(compressor.ErrorText().find("at least one sample"), std::string::npos);
}

TEST(ApeCompressErrors, DataEndingInsideABlockIsRefused) {
    TempDir dir;
    const WAVEFORMATEX format = Pcm16Format(2, 44100);
    const Pcm pcm = MakeSignal(Signal::Music, 2, 1000);
    ape::APECompress compressor;
    ASSERT_EQ(compressor.Start(dir.file("p.ape"), &format, -1, 2000, nullptr, -1), 0);
    ASSERT_EQ(compressor.AddData(pcm.data(), pcm.size() - 1), 0);
    EXPECT_EQ(compressor.Finish(nullptr, 0, 0), ape::apeErrorPartialBlock);
}

// A full disk fails the write that hits it and everything after it.
TEST(ApeCompressErrors, FullDiskFailsAddDataAndFinish) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const WAVEFORMATEX format = Pcm16Format(2, 44100);
    const Pcm pcm = MakeSignal(Signal::Music, 2, 3000);
    ape::APECompress compressor;
    compressor.SetBlocksPerFrame(1000);
    ASSERT_EQ(compressor.Start("/dev/full", &format, -1, 2000, nullptr, -1), 0);
    EXPECT_EQ(compressor.AddData(pcm.data(), pcm.size()), ape::apeErrorWrite);
    EXPECT_NE(compressor.ErrorText().find("/dev/full"), std::string::npos) << compressor.ErrorText();
    EXPECT_EQ(compressor.AddData(pcm.data(), pcm.size()), ape::apeErrorWrite);
    EXPECT_EQ(compressor.Finish(nullptr, 0, 0), ape::apeErrorWrite);
}

TEST(ApeCompressErrors, InterfaceVersion) {
    EXPECT_EQ(ape::GetInterfaceCompatibility(3990), 0);
    EXPECT_NE(ape::GetInterfaceCompatibility(3980), 0);
    EXPECT_NE(ape::GetInterfaceCompatibility(4000), 0);
}

}  // namespace
}  // namespace quavrel::test
