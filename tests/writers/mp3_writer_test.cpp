// SPDX-License-Identifier: GPL-3.0-or-later
// MP3writer: the settings that reach LAME, read back from the frame headers of the files
// it makes and checked by ffprobe/ffmpeg.
#include "writers/mp3_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "mp3_frames.h"
#include "support/temp_dir.h"
#include "writer_fixtures.h"
#include "writers/mp3_info_frame.h"

namespace quavrel::test {
namespace {

// The rows of the bit-rate list and the MPEG-version rule, as the encoder receives them.
TEST(Mp3Settings, BitRateListMpegVersionAndChannelMode) {
    struct Row {
        int mp3bitrate, rate, channels, mp3mode;
        int bitRate, mpegVersion, channelMode, maxBitRate;
    };
    const Row rows[] = {
        {5, 44100, 2, 0, 128, 1, 0, 320},  // the default index
        {0, 48000, 2, 2, 320, 1, 1, 320},  // "Joint Stereo"
        {14, 16000, 1, 4, 16, 1, 3, 160},  // 16000 Hz counts as MPEG-1 in the record; MPEG-2 ends at 160
        {9, 11025, 2, 3, 64, 0, 2, 64},    // "Dual Channel"; MPEG-2.5 ends at 64
        {5, 44100, 1, 2, 128, 1, 3, 320},  // one channel is mono whatever the mode
        {13, 8000, 1, 4, 32, 0, 3, 64},
        {99, 22050, 2, 1, 16, 1, 0, 160},  // a hand-edited index clamps to the list
        {-3, 32000, 2, 1, 320, 1, 0, 320},
    };
    for (const Row& row : rows) {
        TConfig config;
        config.mp3bitrate = row.mp3bitrate;
        config.mp3mode = row.mp3mode;
        const Mp3EncoderSettings s = MakeMp3Settings(config, PcmFormat(row.rate, row.channels, 16));
        SCOPED_TRACE(::testing::Message() << "mp3bitrate " << row.mp3bitrate << " at " << row.rate);
        EXPECT_EQ(s.bitRate, row.bitRate);
        EXPECT_EQ(s.maxBitRate, row.maxBitRate);
        EXPECT_EQ(s.mpegVersion, row.mpegVersion);
        EXPECT_EQ(s.channelMode, row.channelMode);
        EXPECT_EQ(s.sampleRate, row.rate);
        EXPECT_FALSE(s.vbr);
    }
    TConfig vbr;
    vbr.mp3vbr = true;
    const Mp3EncoderSettings s = MakeMp3Settings(vbr, PcmFormat(44100, 2, 16));
    EXPECT_TRUE(s.vbr);
    EXPECT_EQ(s.vbrQuality, 4);
    EXPECT_EQ(s.bitRate, 128);  // the VBR minimum
}

struct Mp3Case {
    const char* name;
    int rate, channels, mp3mode, mp3bitrate;
    bool vbr;
    int frameVersion;  // what the frame headers must say
    int mode;          // channel mode in every frame header
};

void PrintTo(const Mp3Case& c, std::ostream* os) { *os << c.name; }

class Mp3File : public ::testing::TestWithParam<Mp3Case> {};

// ffprobe's duration and start time of the file (the start is the encoder delay it was told).
std::pair<double, double> ProbeDurationAndStart(const std::string& path) {
    std::string out;
    RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration,start_time", "-of", "csv=p=0", path}, &out);
    double start = 0.0, duration = 0.0;
    std::sscanf(out.c_str(), "%lf,%lf", &start, &duration);
    return {duration, start};
}

TEST_P(Mp3File, FrameHeadersAndDecoderAgreeWithTheSettings) {
    const Mp3Case& c = GetParam();
    TempDir dir;
    TConfig config = ConfigFor(fmtMP3);
    config.mp3mode = c.mp3mode;
    config.mp3bitrate = c.mp3bitrate;
    config.mp3vbr = c.vbr;
    const WAVEFORMATEX format = PcmFormat(c.rate, c.channels, 16);
    const double seconds = 2.0;
    const EncodeResult r = Encode(config, format, SinePcm(format, seconds, true), dir.file("song.mid"));
    EXPECT_TRUE(r.written);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.fileName, dir.file("song.mp3"));

    const std::string bytes = ReadFileBytes(r.fileName);
    // Only frames (no tag: that is the tagging step's), the first one LAME's Xing frame
    // for VBR, its Info frame for CBR.
    const auto frames = ReadMp3Frames(bytes);
    ASSERT_FALSE(frames.empty());
    const std::string first = bytes.substr(0, frames[0].length);
    EXPECT_NE(first.find(c.vbr ? "Xing" : "Info"), std::string::npos);
    EXPECT_NE(first.find("LAME"), std::string::npos);
    std::set<int> rates;
    for (const Mp3Frame& f : std::vector<Mp3Frame>(frames.begin() + 1, frames.end())) {
        EXPECT_EQ(f.version, c.frameVersion);
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.mode, c.mode) << "frame at " << f.offset;
        EXPECT_FALSE(f.crc || f.privateBit || f.copyright || f.original) << "frame at " << f.offset;
        rates.insert(f.bitRate);
    }
    const int listed = Mp3BitRateList[c.mp3bitrate];
    if (c.vbr) {
        EXPECT_GE(*rates.begin(), listed);
        EXPECT_LE(*rates.rbegin(), Mp3BitRatesAt(c.rate).highest);
        EXPECT_GT(rates.size(), 1u) << "a VBR stream varies its bit rate";
    } else {
        EXPECT_EQ(rates, std::set<int>{listed});
    }

    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "mp3");
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    const double decoded = static_cast<double>(Decode(r.fileName).size()) / (2.0 * c.channels * c.rate);
    // The Info frame's delay and padding let the decoder give back exactly what was encoded;
    // its frame count and delay give ffprobe the length without decoding, to one frame (the
    // padding at the end is less than one).
    EXPECT_NEAR(decoded, seconds, 0.001);
    const double frameSeconds = (c.frameVersion == 10 ? 1152.0 : 576.0) / c.rate;
    const auto [duration, start] = ProbeDurationAndStart(r.fileName);
    EXPECT_NEAR(duration - start, decoded, frameSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Mp3File,
    ::testing::Values(Mp3Case{"StereoCbr128", 44100, 2, 1, 5, false, 10, 0},
                      Mp3Case{"SameAsOriginalIsPlainStereo", 44100, 2, 0, 5, false, 10, 0},
                      Mp3Case{"JointStereo", 44100, 2, 2, 5, false, 10, 1},
                      Mp3Case{"DualChannel", 48000, 2, 3, 0, false, 10, 2},
                      Mp3Case{"VbrJointStereo", 44100, 2, 2, 5, true, 10, 1},
                      Mp3Case{"MonoCbr", 44100, 1, 4, 7, false, 10, 3},
                      Mp3Case{"Mpeg2At22050", 22050, 2, 0, 9, false, 20, 0},
                      Mp3Case{"Mpeg25At8000Cbr16", 8000, 1, 4, 14, false, 25, 3},
                      Mp3Case{"VbrBetweenTableRateAnd320", 44100, 2, 1, 5, true, 10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every sample rate with the lowest and the highest bit rate it takes: the file has that
// rate (LAME is not let to pick another), an Info frame with the LAME tag (also where
// LAME's own does not fit one frame, 32 kbit/s at 48000 Hz or 16 kbit/s at 8000 Hz), and
// ffmpeg and mpg123 --gapless both decode exactly the samples written.
struct RateCase {
    int rate;
    int mp3bitrate;  // index into Mp3BitRateList
};

class Mp3Rate : public ::testing::TestWithParam<RateCase> {};

TEST_P(Mp3Rate, KeepsTheChosenRateAndDecodesToTheInputLength) {
    const RateCase& c = GetParam();
    const int kbps = Mp3BitRateList[c.mp3bitrate];
    TempDir dir;
    TConfig config = ConfigFor(fmtMP3);
    config.mp3bitrate = c.mp3bitrate;
    config.mp3mode = 2;  // joint stereo
    const WAVEFORMATEX format = PcmFormat(c.rate, 2, 16);
    const auto pcm = SinePcm(format, 1.3, true);
    const EncodeResult r = Encode(config, format, pcm, dir.file("rate.wav"));
    ASSERT_TRUE(r.written && r.finished);

    const std::string bytes = ReadFileBytes(r.fileName);
    const auto frames = ReadMp3Frames(bytes);
    ASSERT_GT(frames.size(), 2u);
    const std::string first = bytes.substr(0, frames[0].length);
    EXPECT_NE(first.find("Info"), std::string::npos);
    EXPECT_NE(first.find("LAME"), std::string::npos);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].sampleRate, c.rate) << "frame " << i;
        EXPECT_EQ(frames[i].bitRate, kbps) << "frame " << i;
    }
    EXPECT_EQ(Probe(r.fileName).sampleRate, c.rate);
    EXPECT_EQ(Decode(r.fileName).size(), pcm.size()) << "ffmpeg";
    std::string gapless;
    ASSERT_EQ(RunProgram({"mpg123", "--gapless", "-q", "-s", r.fileName}, &gapless), 0);
    EXPECT_EQ(gapless.size(), pcm.size()) << "mpg123 --gapless";
}

INSTANTIATE_TEST_SUITE_P(
    EveryRate, Mp3Rate,
    ::testing::Values(RateCase{48000, 13}, RateCase{48000, 0}, RateCase{44100, 13}, RateCase{44100, 0},
                      RateCase{32000, 13}, RateCase{32000, 0}, RateCase{22050, 14}, RateCase{22050, 4},
                      RateCase{16000, 14}, RateCase{16000, 4}, RateCase{11025, 14}, RateCase{11025, 9},
                      RateCase{8000, 14}, RateCase{8000, 9}),
    [](const auto& info) {
        return "At" + std::to_string(info.param.rate) + "Kbps" + std::to_string(Mp3BitRateList[info.param.mp3bitrate]);
    });

// A bit rate the rate's MPEG version does not have is refused with the reason, instead
// of being changed behind the user's back.
TEST(Mp3Writer, RefusesABitRateTheRateCannotTake) {
    TempDir dir;
    struct Row {
        int rate, mp3bitrate;
        const char* says;
    };
    const Row rows[] = {{44100, 14, "MP3 at 44100 Hz takes 32 to 320 kbit/s: 16 kbit/s cannot be written"},
                        {22050, 3, "MP3 at 22050 Hz takes 8 to 160 kbit/s: 192 kbit/s cannot be written"},
                        {8000, 5, "MP3 at 8000 Hz takes 8 to 64 kbit/s: 128 kbit/s cannot be written"}};
    for (const Row& row : rows) {
        TConfig config = ConfigFor(fmtMP3);
        config.mp3bitrate = row.mp3bitrate;
        try {
            CreateWriter(dir.file("refused.wav"), WriterEnv{config, PcmFormat(row.rate, 2, 16), nullptr});
            ADD_FAILURE() << row.rate << " Hz at " << Mp3BitRateList[row.mp3bitrate] << " kbit/s was accepted";
        } catch (const WriterError& e) {
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("refused.mp3")));
    }
}

// Each of the four flags sets its bit in every frame header and leaves the others off;
// the CRC setting sets the protection bit, and the decoder still reads the stream.
TEST(Mp3Writer, PrivateOriginalCopyrightAndCrcReachTheFrameHeaders) {
    TempDir dir;
    const WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    const auto pcm = SinePcm(format, 0.5, true);
    struct Row {
        bool TConfig::*flag;
        bool Mp3Frame::*bit;
    };
    const Row rows[] = {{&TConfig::mp3private, &Mp3Frame::privateBit},
                        {&TConfig::mp3original, &Mp3Frame::original},
                        {&TConfig::mp3copyright, &Mp3Frame::copyright},
                        {&TConfig::mp3crc, &Mp3Frame::crc}};
    for (const Row& row : rows) {
        TConfig config = ConfigFor(fmtMP3);
        config.*row.flag = true;
        const std::string file = Encode(config, format, pcm, dir.file("flag")).fileName;
        const auto frames = ReadMp3Frames(ReadFileBytes(file));
        ASSERT_GT(frames.size(), 1u);
        for (const Mp3Frame& f : frames) {
            for (const Row& other : rows) EXPECT_EQ(f.*other.bit, other.bit == row.bit) << "frame at " << f.offset;
        }
        EXPECT_FALSE(Decode(file).empty());
    }
}

// A block of 4097 bytes encodes 2048 values; the odd byte is dropped, and a block that
// does not start on an even address encodes the same.
TEST(Mp3Writer, OddTrailingByteIsIgnoredAndAlignmentDoesNotMatter) {
    TempDir dir;
    TConfig config = ConfigFor(fmtMP3);
    config.mp3bitrate = 14;  // 16 kbit/s, which 8000 Hz can take
    const WAVEFORMATEX format = PcmFormat(8000, 1, 16);
    const auto pcm = SinePcm(format, 0.256);  // 4096 bytes
    ASSERT_EQ(pcm.size(), 4096u);

    auto encode = [&](const std::uint8_t* data, std::size_t bytes, const std::string& name) {
        auto writer = CreateWriter(dir.file(name), WriterEnv{config, format, nullptr});
        EXPECT_TRUE(writer->Write(data, bytes));
        EXPECT_TRUE(writer->Finish());
        return ReadFileBytes(writer->GetFileName());
    };
    std::vector<std::uint8_t> shifted(pcm.size() + 2);
    std::copy(pcm.begin(), pcm.end(), shifted.begin() + 1);
    const std::string even = encode(pcm.data(), pcm.size(), "even");
    EXPECT_EQ(encode(shifted.data() + 1, pcm.size() + 1, "odd"), even);
}

// LAME refuses three channels: the message comes once, nothing reaches the encoder
// afterwards, and the empty file fails instead of passing as done.
TEST(Mp3Writer, EncoderThatRefusesToStartFailsTheFileWithOneMessage) {
    TempDir dir;
    const TConfig config = ConfigFor(fmtMP3);
    RecordingSink sink;
    WAVEFORMATEX format = PcmFormat(44100, 3, 16);
    const auto pcm = SinePcm(PcmFormat(44100, 1, 16), 0.3);
    auto writer = CreateWriter(dir.file("x.mid"), WriterEnv{config, format, &sink});
    EXPECT_FALSE(writer->Write(pcm.data(), 8190));
    EXPECT_FALSE(writer->Write(pcm.data(), 8190));
    EXPECT_FALSE(writer->Finish());
    const std::string name = writer->GetFileName();
    writer.reset();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].caption, "MP3 Encoder Error");
    EXPECT_EQ(sink.shown[0].text, "Error opening encoding stream");
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

}  // namespace
}  // namespace quavrel::test
