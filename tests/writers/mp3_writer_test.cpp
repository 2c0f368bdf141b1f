// MP3writer: the settings that reach LAME, read back from the frame headers of the files
// it makes and checked by ffprobe/ffmpeg.
#include "writers/mp3_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "mp3_frames.h"
#include "support/temp_dir.h"
#include "writer_fixtures.h"

namespace quavrel::test {
namespace {

// The rows of the bit-rate list and the MPEG-version rule, as the encoder receives them.
TEST(Mp3Settings, BitRateListMpegVersionAndChannelMode) {
    struct Row {
        int mp3bitrate, rate, channels, mp3mode;
        int bitRate, mpegVersion, channelMode;
    };
    const Row rows[] = {
        {5, 44100, 2, 0, 128, 1, 0},  // the default index
        {0, 48000, 2, 2, 320, 1, 0},  // "Joint Stereo" still encodes plain stereo
        {14, 16000, 1, 4, 16, 1, 3},  // 16000 Hz counts as MPEG-1 in the record
        {9, 11025, 2, 3, 64, 0, 0},   // "Dual Channel" too
        {13, 8000, 1, 4, 32, 0, 3},
        {99, 22050, 2, 1, 16, 1, 0},  // a hand-edited index clamps to the list
        {-3, 32000, 2, 1, 320, 1, 0},
    };
    for (const Row& row : rows) {
        TConfig config;
        config.mp3bitrate = row.mp3bitrate;
        config.mp3mode = row.mp3mode;
        const Mp3EncoderSettings s = MakeMp3Settings(config, PcmFormat(row.rate, row.channels, 16));
        SCOPED_TRACE(::testing::Message() << "mp3bitrate " << row.mp3bitrate << " at " << row.rate);
        EXPECT_EQ(s.bitRate, row.bitRate);
        EXPECT_EQ(s.maxBitRate, 320);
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
    // Only frames: no ID3 tag in front or behind, no Xing/Info header frame.
    const auto frames = ReadMp3Frames(bytes);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(bytes.find("Xing"), std::string::npos);
    EXPECT_EQ(bytes.find("Info"), std::string::npos);
    std::set<int> rates;
    for (const Mp3Frame& f : frames) {
        EXPECT_EQ(f.version, c.frameVersion);
        EXPECT_EQ(f.sampleRate, c.rate);
        EXPECT_EQ(f.mode, c.mode) << "frame at " << f.offset;
        EXPECT_FALSE(f.crc || f.privateBit || f.copyright || f.original) << "frame at " << f.offset;
        rates.insert(f.bitRate);
    }
    const int listed = Mp3BitRateList[c.mp3bitrate];
    if (c.vbr) {
        EXPECT_GE(*rates.begin(), listed);
        EXPECT_LE(*rates.rbegin(), 320);
        EXPECT_GT(rates.size(), 1u) << "a VBR stream varies its bit rate";
    } else {
        EXPECT_EQ(rates, std::set<int>{listed});
    }

    const ProbedStream s = Probe(r.fileName);
    EXPECT_EQ(s.codec, "mp3");
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channels, c.channels);
    // The stream carries the encoder's delay and padding (under 0.2 s here).
    const double decoded = static_cast<double>(Decode(r.fileName).size()) / (2.0 * c.channels * c.rate);
    EXPECT_GE(decoded, seconds);
    EXPECT_LT(decoded, seconds + 0.2);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Mp3File,
    ::testing::Values(Mp3Case{"StereoCbr128", 44100, 2, 1, 5, false, 10, 0},
                      Mp3Case{"JointStereoEncodesPlainStereo", 44100, 2, 2, 5, false, 10, 0},
                      Mp3Case{"DualChannelEncodesPlainStereo", 48000, 2, 3, 0, false, 10, 0},
                      Mp3Case{"MonoCbr", 44100, 1, 4, 7, false, 10, 3},
                      Mp3Case{"Mpeg2At22050", 22050, 2, 0, 9, false, 20, 0},
                      Mp3Case{"Mpeg25At8000Cbr16", 8000, 1, 4, 14, false, 25, 3},
                      Mp3Case{"VbrBetweenTableRateAnd320", 44100, 2, 1, 5, true, 10, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The four flags are stored and edited but never reach the stream.
TEST(Mp3Writer, PrivateOriginalCopyrightAndCrcLeaveTheFileByteIdentical) {
    TempDir dir;
    const WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    const auto pcm = SinePcm(format, 0.5, true);
    const TConfig plain = ConfigFor(fmtMP3);
    const std::string reference = ReadFileBytes(Encode(plain, format, pcm, dir.file("plain")).fileName);
    ASSERT_FALSE(reference.empty());
    bool TConfig::* const flags[] = {&TConfig::mp3private, &TConfig::mp3original, &TConfig::mp3copyright,
                                     &TConfig::mp3crc};
    TConfig all = plain;
    for (auto flag : flags) {
        TConfig one = plain;
        one.*flag = true;
        all.*flag = true;
        EXPECT_EQ(ReadFileBytes(Encode(one, format, pcm, dir.file("one")).fileName), reference);
    }
    EXPECT_EQ(ReadFileBytes(Encode(all, format, pcm, dir.file("all")).fileName), reference);
}

// A block of 4097 bytes encodes 2048 values; the odd byte is dropped, and a block that
// does not start on an even address encodes the same.
TEST(Mp3Writer, OddTrailingByteIsIgnoredAndAlignmentDoesNotMatter) {
    TempDir dir;
    const TConfig config = ConfigFor(fmtMP3);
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
