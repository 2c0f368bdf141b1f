// SPDX-License-Identifier: GPL-3.0-or-later
// WMA files written through the FFmpeg layer, read back by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/output_format.h"
#include "support/temp_dir.h"
#include "writers/atomic_output.h"
#include "writers/wma_catalogue.h"
#include "writers/wma_formats.h"
#include "writers/wma_writer.h"
#include "support/recording_sink.h"

namespace quavrel {
namespace {

using test::RecordingSink;

std::map<std::string, std::string> Probe(const std::string& path) {
    std::string out;
    const int rc = test::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                     "stream=codec_name,sample_rate,channels,bit_rate:format=duration,format_name",
                                     "-of", "default=noprint_wrappers=1", path},
                                    &out);
    std::map<std::string, std::string> fields;
    if (rc != 0) return fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// The sum of the sizes of the file's audio packets.
double PayloadBytes(const std::string& path) {
    std::string out;
    if (test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "packet=size", "-of", "csv=p=0", path}, &out) != 0)
        return 0;
    double sum = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) sum += std::atof(line.c_str());
    return sum;
}

// The file decoded to 16-bit PCM, first channel only; empty when ffmpeg complained.
std::vector<std::int16_t> DecodeFirstChannel(const std::string& path, int channels) {
    std::string pcm;
    const int rc = test::RunProgram({"ffmpeg", "-v", "error", "-xerror", "-i", path, "-f", "s16le", "-acodec",
                                     "pcm_s16le", "-"},
                                    &pcm);
    if (rc != 0) return {};
    std::vector<std::int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    std::vector<std::int16_t> first;
    for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels)) first.push_back(samples[i]);
    return first;
}

double Rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

// A 440 Hz sine at half scale, in the layout `f` describes (16-bit integer PCM).
std::vector<std::uint8_t> Sine(const WAVEFORMATEX& f, double seconds) {
    const std::size_t frames = static_cast<std::size_t>(seconds * f.nSamplesPerSec);
    std::vector<std::uint8_t> pcm(frames * f.nBlockAlign);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(16384 * std::sin(2 * M_PI * 440.0 * i / f.nSamplesPerSec)));
        for (int c = 0; c < f.nChannels; ++c) {
            std::uint8_t* p = &pcm[i * f.nBlockAlign + static_cast<std::size_t>(c) * 2];
            p[0] = static_cast<std::uint8_t>(v & 0xFF);
            p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
        }
    }
    return pcm;
}

class WMAFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfg.codec = fmtWMA;
        ASSERT_TRUE(catalogue.StartUp(cfg, &sink));
    }
    // Lists `codec` and chooses the line `description`; false when it is not listed.
    bool Choose(int codec, const std::string& description) {
        catalogue.configwma3(codec);
        const auto& list = catalogue.WMAFormatList();
        const auto it = std::find(list.begin(), list.end(), description);
        if (it == list.end()) return false;
        cfg.wmacodec = codec;
        cfg.wmaformat = static_cast<int>(it - list.begin());
        pcm = ResolveOutputFormat(cfg, WAVE_FORMAT_PCM, 44100, 2, 16, catalogue.WMAFormats());
        return IsValidOutputFormat(pcm);
    }
    // Feeds `seconds` of sine in blocks of `blockFrames` frames and finishes the file.
    std::string WriteSine(const std::string& path, double seconds, std::size_t blockFrames) {
        auto writer = WMAwriter::Create(path, WriterEnv{cfg, pcm, &sink, catalogue.WMAFormats()});
        const std::vector<std::uint8_t> data = Sine(pcm, seconds);
        const std::size_t block = blockFrames * pcm.nBlockAlign;
        for (std::size_t at = 0; at < data.size(); at += block) {
            EXPECT_TRUE(writer->Write(&data[at], std::min(block, data.size() - at)));
        }
        EXPECT_TRUE(writer->Finish());
        return writer->GetFileName();
    }

    TConfig cfg;
    RecordingSink sink;
    WMACatalogue catalogue;
    WAVEFORMATEX pcm;
    test::TempDir dir;
};

struct FileCase {
    const char* name;
    int codec;
    const char* description;
    const char* codecName;
    int rate, channels, bitrate;
};

const FileCase kFileCases[] = {
    {"wma2_128k_44k_stereo", 1, "128 kbps, 44 kHz, stereo CBR", "wmav2", 44100, 2, 128000},
    {"wma2_lowest_8k_mono", 1, "24 kbps, 8 kHz, mono CBR", "wmav2", 8000, 1, 24000},
    {"wma2_highest_48k_stereo", 1, "320 kbps, 48 kHz, stereo CBR", "wmav2", 48000, 2, 320000},
    {"wma1_64k_22k_stereo", 0, "64 kbps, 22 kHz, stereo CBR", "wmav1", 22050, 2, 64000},
    {"wma1_32k_11k_mono", 0, "32 kbps, 11 kHz, mono CBR", "wmav1", 11025, 1, 32000},
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class WMAFileFormats : public WMAFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(WMAFileFormats, DecodersReadTheChosenFormatAndDuration) {
    const FileCase& c = GetParam();
    ASSERT_TRUE(Choose(c.codec, c.description));
    constexpr double seconds = 1.5;
    // 1000-frame blocks: never a whole encoder frame, so the layer has to cut them.
    const std::string file = WriteSine(dir.file(std::string(c.name) + ".mid"), seconds, 1000);
    EXPECT_TRUE(sink.shown.empty());

    auto info = Probe(file);
    EXPECT_EQ(info["format_name"], "asf");
    EXPECT_EQ(info["codec_name"], c.codecName);
    EXPECT_EQ(info["sample_rate"], std::to_string(c.rate));
    EXPECT_EQ(info["channels"], std::to_string(c.channels));
    EXPECT_EQ(info["bit_rate"], std::to_string(c.bitrate));
    // The silence that fills up the last encoder frame does not count.
    const double duration = std::atof(info["duration"].c_str());
    EXPECT_NEAR(duration, seconds, 0.003);
    // The container costs little beyond the encoded frames (no half-empty packets).
    const double payload = PayloadBytes(file);
    EXPECT_GT(payload, seconds * c.bitrate / 8 * 0.95);
    EXPECT_LT(static_cast<double>(std::filesystem::file_size(file)), payload * 1.12 + 6000);

    // The sine comes back at its level (RMS 0.354 at half scale) in the middle of the file.
    const auto decoded = DecodeFirstChannel(file, c.channels);
    ASSERT_GT(decoded.size(), static_cast<std::size_t>(seconds * c.rate * 0.9));
    const double rms = Rms(decoded, decoded.size() / 4, decoded.size() * 3 / 4);
    EXPECT_NEAR(rms, 0.3536, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Formats, WMAFileFormats, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WMAFileTest, OverLongPathWithAwkwardNameWorks) {
    ASSERT_TRUE(Choose(1, "64 kbps, 22 kHz, stereo CBR"));
    std::filesystem::path folder = dir.path();
    for (int i = 0; i < 5; ++i) folder /= std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(folder);
    // A colon must not make the name a URL; non-ASCII bytes pass unchanged.
    const std::string source = (folder / "http:tëst ♪ song.mid").string();
    ASSERT_GT(source.size(), 300u);
    const std::string file = WriteSine(source, 0.5, 4096);
    EXPECT_EQ(file, (folder / "http:tëst ♪ song.wma").string());
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Probe(file)["codec_name"], "wmav2");
}

TEST_F(WMAFileTest, MissingFolderFailsCreationAndLeavesNothing) {
    ASSERT_TRUE(Choose(1, "128 kbps, 44 kHz, stereo CBR"));
    const std::string path = dir.file("no such folder/song.mid");
    try {
        WMAwriter::Create(path, WriterEnv{cfg, pcm, &sink, catalogue.WMAFormats()});
        FAIL() << "created";
    } catch (const WriterError& e) {
        EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
    }
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"Error!|Can not set output file name"}));
}

TEST_F(WMAFileTest, FullDiskIsReportedNeverDone) {
    // Every write to /dev/full fails with "No space left on device".
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(Choose(1, "320 kbps, 48 kHz, stereo CBR"));
    std::filesystem::create_symlink("/dev/full", dir.file("full.wma"));
    bool reported = false;
    try {
        auto writer = WMAwriter::Create(dir.file("full.mid"), WriterEnv{cfg, pcm, &sink, catalogue.WMAFormats()});
        // Well over the 256 kB libavformat buffers for a file, so that a write itself fails.
        const std::vector<std::uint8_t> data = Sine(pcm, 10.0);
        for (std::size_t at = 0; at < data.size() && !reported; at += 8192)
            reported = !writer->Write(&data[at], std::min<std::size_t>(8192, data.size() - at));
        if (!reported) reported = !writer->Finish();
    } catch (const WriterError&) {
        reported = true;
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(sink.lines(), (std::vector<std::string>{"Error!|Can not write sample"}));
}

// A link swapped in at the temporary's name before the muxer opens it: the muxer writes the
// file the output created (moved aside here), the linked file keeps its bytes, and the
// output is not published. (The other writers: tests/writers/atomic_output_test.cpp.)
TEST_F(WMAFileTest, LinkSwappedInAtTheTemporaryIsNeverWritten) {
    ASSERT_TRUE(Choose(1, "128 kbps, 44 kHz, stereo CBR"));
    std::filesystem::create_directories(dir.file("out"));
    test::WriteFileBytes(dir.file("elsewhere"), "not yours");
    {
        AtomicOutput output(dir.file("out/x.wma"));
        std::filesystem::rename(output.TempPath(), dir.file("created.wma"));
        std::filesystem::create_symlink(dir.file("elsewhere"), output.TempPath());
        auto writer = WMAwriter::Create(output.TempPath(), WriterEnv{cfg, pcm, &sink, catalogue.WMAFormats()});
        const std::vector<std::uint8_t> data = Sine(pcm, 1.0);
        EXPECT_TRUE(writer->Write(data.data(), data.size()));
        EXPECT_TRUE(writer->Finish());
        writer.reset();
        EXPECT_NE(output.Publish().find("was replaced by another file or a link"), std::string::npos);
    }
    EXPECT_EQ(test::ReadFileBytes(dir.file("elsewhere")), "not yours");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/x.wma")));
    EXPECT_EQ(Probe(dir.file("created.wma"))["codec_name"], "wmav2");
}

TEST_F(WMAFileTest, BlocksOutOfPresentationOrderAreRefused) {
    // Directly on the layer: a block stamped inside audio already written cannot be placed.
    ASSERT_TRUE(Choose(1, "128 kbps, 44 kHz, stereo CBR"));
    std::unique_ptr<wma::CodecInfo> info = wma::DefaultLayer().CreateCodecInfo();
    wma::StreamProfile profile{1, *info->Format(1, catalogue.WMAFormats()[static_cast<std::size_t>(cfg.wmaformat)].formatindex), false};
    std::unique_ptr<wma::Output> out = wma::DefaultLayer().CreateWriter();
    std::string why;
    const std::string file = dir.file("order.wma");
    ASSERT_TRUE(out->SetProfile(profile, why)) << why;
    ASSERT_TRUE(out->SetOutputFileName(file, why)) << why;
    ASSERT_TRUE(out->BeginWriting(why)) << why;
    const std::vector<std::uint8_t> second(44100 * 4);
    EXPECT_TRUE(out->WriteSample(second.data(), second.size(), 0, why)) << why;
    EXPECT_FALSE(out->WriteSample(second.data(), second.size(), 5000000, why));
    EXPECT_NE(why.find("before the end of the previous one"), std::string::npos) << why;
    // A gap is filled with silence: one second, a gap of one second, one more second.
    EXPECT_TRUE(out->WriteSample(second.data(), second.size(), 20000000, why)) << why;
    EXPECT_TRUE(out->EndWriting(why)) << why;
    const double duration = std::atof(Probe(file)["duration"].c_str());
    EXPECT_NEAR(duration, 3.0, 0.05);
}

}  // namespace
}  // namespace quavrel
