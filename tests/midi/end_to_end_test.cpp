// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI fixture through the render pipeline (and the command-line converter) into WAV
// files, checked by ffprobe: rate, channels, sample format and duration against the MIDI
// file's own length.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "midi_fixtures.h"
#include "settings/store/config.h"

namespace quavrel::test {
namespace {

class QuietHost : public BatchHost {
public:
    void showMessage(const std::string& caption, const std::string& text) override {
        messages.push_back(caption + ": " + text);
    }
    void postProgress(int, int) override {}
    std::vector<std::string> messages;
};

struct Probe {
    int rate = 0;
    int channels = 0;
    std::string codec;
    double duration = 0;
};

Probe ProbeWav(const std::string& path) {
    std::string out;
    const int rc = RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                               "stream=sample_rate,channels,codec_name:format=duration", "-of",
                               "default=noprint_wrappers=1", path},
                              &out);
    EXPECT_EQ(rc, 0) << out;
    Probe p;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "sample_rate") p.rate = std::stoi(value);
        else if (key == "channels") p.channels = std::stoi(value);
        else if (key == "codec_name") p.codec = value;
        else if (key == "duration") p.duration = std::stod(value);
    }
    return p;
}

// 3.25 s: a tempo change, a chord on two channels, drums.
std::string Piece() {
    MidiTrack a, b;
    a.program(0, 0, 48).noteOn(0, 0, 60).noteOn(0, 0, 64).noteOff(960, 0, 60).noteOff(0, 0, 64);
    a.tempo(0, 250000).noteOn(0, 0, 67).noteOff(960, 0, 67).endOfTrack(1000);
    b.noteOn(0, 9, 36).noteOff(240, 9, 36).noteOn(720, 9, 38).noteOff(240, 9, 38);
    return MakeMidiFile(1, 480, {a, b});
}
constexpr double PieceSeconds = 1.0 + 0.5 + 1000.0 / 480 * 0.25;

struct WavCase {
    const char* name;
    int wavsrate, wavmode, wavbps;
    int rate, channels;
    const char* codec;
};

std::ostream& operator<<(std::ostream& os, const WavCase& c) { return os << c.name; }

class RenderToWav : public MidiSourceTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(RenderToWav, FfprobeSeesTheFormatAndLength) {
    const WavCase& c = GetParam();
    TConfig config;
    config.codec = fmtWAV;
    config.wavsrate = c.wavsrate;
    config.wavmode = c.wavmode;
    config.wavbps = c.wavbps;
    QuietHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer(RenderBufferBytes);
    RenderContext ctx{config, host, cancel, buffer};
    RenderJob job;
    job.outputPath = dir_.file("piece.wav");
    RenderFile(job, ctx, write("piece.mid", Piece()), 1);
    ASSERT_EQ(job.status, StatusDone) << job.error;

    const Probe p = ProbeWav(job.outputFile);
    EXPECT_EQ(p.rate, c.rate);
    EXPECT_EQ(p.channels, c.channels);
    EXPECT_EQ(p.codec, c.codec);
    EXPECT_NEAR(p.duration, PieceSeconds, 2.0 / c.rate);
}

const WavCase WavCases[] = {
    {"default_44100_stereo_16bit", 0, 0, 2, 44100, 2, "pcm_s16le"},
    {"rate_22050_mono_24bit", 5, 2, 3, 22050, 1, "pcm_s24le"},
    {"rate_96000_float", 1, 0, 5, 96000, 2, "pcm_f32le"},
};

INSTANTIATE_TEST_SUITE_P(Midi, RenderToWav, ::testing::ValuesIn(WavCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiSourceTest, BrokenMidiFailsAndLeavesNoOutput) {
    TConfig config;
    config.codec = fmtWAV;
    QuietHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer(RenderBufferBytes);
    RenderContext ctx{config, host, cancel, buffer};
    RenderJob job;
    job.outputPath = dir_.file("out/broken.wav");
    std::filesystem::create_directory(dir_.file("out"));
    const std::string piece = Piece();
    RenderFile(job, ctx, write("broken.mid", piece.substr(0, 13)), 1);
    EXPECT_EQ(job.status, StatusFailed);
    EXPECT_NE(job.error.find("truncated"), std::string::npos) << job.error;
    EXPECT_TRUE(std::filesystem::is_empty(dir_.file("out")));
}

TEST_F(MidiSourceTest, CommandLineConverterWritesWav) {
    const std::string program = std::string(QUAVREL_BINARY_DIR) + "/src/cli/quavrel-convert";
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "quavrel-convert is not built";
    std::filesystem::create_directory(dir_.file("out"));
    const std::string midi = write("song.kar", Piece());
    std::string output;
    const int rc =
        RunProgram({program, "--soundfont", fontPath_, "--format", "wav", "-o", dir_.file("out"), midi}, &output, true);
    ASSERT_EQ(rc, 0) << output;
    const Probe p = ProbeWav(dir_.file("out/song.wav"));
    EXPECT_EQ(p.rate, 44100);
    EXPECT_EQ(p.channels, 2);
    EXPECT_EQ(p.codec, "pcm_s16le");
    EXPECT_NEAR(p.duration, PieceSeconds, 1.0 / 44100);

    // A file that is not MIDI: non-zero exit, a reason, no output.
    const std::string bad = write("bad.mid", "MThd");
    EXPECT_NE(RunProgram({program, "--soundfont", fontPath_, "-o", dir_.file("out"), bad}, &output, true), 0);
    EXPECT_NE(output.find("Failed!"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("out/bad.wav")));
}

}  // namespace
}  // namespace quavrel::test
