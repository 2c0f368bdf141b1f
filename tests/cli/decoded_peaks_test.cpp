// SPDX-License-Identifier: GPL-3.0-or-later
// Lossy outputs judged as decoded: a loud piece in every lossy format, with and without
// normalisation, decodes at or below -1 dBTP by FFmpeg's ebur128 meter (peak=true); mono
// outputs are measured as one channel, as FFmpeg's meter does without its dualmono option,
// and a mono FLAC's ReplayGain agrees with that meter.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "convert_fixture.h"
#include "support/ffmpeg_meter.h"

namespace quavrel::cli {
namespace {

constexpr const char* RealFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Distortion guitar chords, strings and drums, everything at full velocity and volume: far
// louder than the ceiling before the guard, so that every encoder is handed peaks at it.
std::string LoudPiece() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 30).program(0, 1, 48).control(0, 0, 7, 127).control(0, 1, 7, 127);
    for (int beat = 0; beat < 16; ++beat) {
        const int keys[] = {40 + beat % 12, 47 + beat % 12, 52 + beat % 12};
        for (int key : keys) t.noteOn(0, 0, key, 127);
        t.noteOn(0, 1, 64 + beat % 5, 127).noteOn(0, 9, beat % 2 ? 38 : 36, 127).noteOn(0, 9, 49, 127);
        t.noteOff(480, 0, keys[0]).noteOff(0, 0, keys[1]).noteOff(0, 0, keys[2]);
        t.noteOff(0, 1, 64 + beat % 5).noteOff(0, 9, beat % 2 ? 38 : 36).noteOff(0, 9, 49);
    }
    return test::MakeMidiFile(0, 480, {t});
}

// Piano, strings and drums at ordinary levels.
std::string OrdinaryPiece() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).program(0, 1, 48);
    for (int beat = 0; beat < 16; ++beat) {
        t.noteOn(0, 0, 60 + beat % 12).noteOn(0, 1, 48 + beat % 7).noteOn(0, 9, beat % 2 ? 42 : 36);
        t.noteOff(240, 9, beat % 2 ? 42 : 36).noteOff(240, 0, 60 + beat % 12).noteOff(0, 1, 48 + beat % 7);
    }
    return test::MakeMidiFile(0, 480, {t});
}

using test::FfmpegMeter;
using test::Heard;

class DecodedPeaks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(RealFont)) GTEST_SKIP() << RealFont << " is installed by scripts/setup";
        fs::create_directories(dir.file("out"));
        test::WriteFileBytes(dir.file("loud.mid"), LoudPiece());
        test::WriteFileBytes(dir.file("piece.mid"), OrdinaryPiece());
    }
    // Converts `source` into out/ with the real SoundFont; stdout and stderr into `output`.
    int convert(const std::string& source, std::vector<std::string> args, std::string* output) {
        args.insert(args.begin(), {QUAVREL_CONVERT_BIN, "--soundfont", RealFont, "-o", dir.file("out")});
        args.push_back(dir.file(source));
        return test::RunProgram(args, output, true);
    }

    test::TempDir dir;
};

struct PeakCase {
    const char* name;
    const char* format;
    std::vector<std::string> options;
};

void PrintTo(const PeakCase& c, std::ostream* os) { *os << c.name; }

class LossyPeaks : public DecodedPeaks, public ::testing::WithParamInterface<PeakCase> {};

// The encoders add peaks of their own to what the guard held at -1 dBFS (Opus about 0.7 dB,
// MP3 and Ogg about 0.3 dB here): the file is written again until it decodes under the ceiling.
TEST_P(LossyPeaks, DecodeAtOrBelowTheCeiling) {
    const PeakCase& c = GetParam();
    std::vector<std::string> args = {"--format", c.format};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string output;
    ASSERT_EQ(convert("loud.mid", args, &output), ExitOk) << output;
    const Heard heard = FfmpegMeter(dir.file(std::string("out/loud.") + c.format));
    EXPECT_LE(heard.truePeakDb, -1.0) << output;
    // Normalised, the loudness still lands on the target (the peaks come off the guard's
    // ceiling, not off the gain), and nothing needs saying.
    if (std::find(c.options.begin(), c.options.end(), "--normalize") != c.options.end()) {
        EXPECT_NEAR(heard.lufs, -16.0, 0.5);
        EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryLossyFormat, LossyPeaks,
    ::testing::Values(PeakCase{"Mp3", "mp3", {}}, PeakCase{"Mp3Normalised", "mp3", {"--normalize", "-16"}},
                      PeakCase{"Ogg", "ogg", {}}, PeakCase{"OggNormalised", "ogg", {"--normalize", "-16"}},
                      PeakCase{"Opus", "opus", {}}, PeakCase{"OpusNormalised", "opus", {"--normalize", "-16"}},
                      PeakCase{"OpusUntagged", "opus", {"--no-tags"}},
                      PeakCase{"M4a", "m4a", {}}, PeakCase{"M4aNormalised", "m4a", {"--normalize", "-16"}},
                      PeakCase{"Wma", "wma", {}}, PeakCase{"WmaNormalised", "wma", {"--normalize", "-16"}},
                      PeakCase{"Amr", "amr", {}}, PeakCase{"AmrNormalised", "amr", {"--normalize", "-16"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MonoCase {
    const char* name;
    const char* format;
    std::vector<std::string> options;
    double target;
};

void PrintTo(const MonoCase& c, std::ostream* os) { *os << c.name; }

class MonoLoudness : public DecodedPeaks, public ::testing::WithParamInterface<MonoCase> {};

// A mono output is normalised as one channel of weight 1.0: FFmpeg's meter without
// dualmono reads the target, and with dualmono=true 3 dB more.
TEST_P(MonoLoudness, LandsOnTheTargetAsOneChannel) {
    const MonoCase& c = GetParam();
    std::vector<std::string> args = {"--format", c.format, "--normalize", std::to_string(static_cast<int>(c.target))};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string output;
    ASSERT_EQ(convert("piece.mid", args, &output), ExitOk) << output;
    const std::string file = dir.file(std::string("out/piece.") + c.format);
    EXPECT_NEAR(FfmpegMeter(file).lufs, c.target, 0.5) << output;
    EXPECT_NEAR(FfmpegMeter(file, ":dualmono=true").lufs, c.target + 3.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    MonoOutputs, MonoLoudness,
    ::testing::Values(MonoCase{"Amr", "amr", {}, -16}, MonoCase{"AmrWideband", "amr", {"--amr-rate", "16000"}, -23},
                      MonoCase{"FlacMono", "flac", {"--flac-mode", "mono"}, -23},
                      MonoCase{"OpusMono", "opus", {"--opus-mode", "mono"}, -23}),
    [](const auto& info) { return std::string(info.param.name); });

// A mono FLAC's ReplayGain (read by mutagen) is -18 LUFS minus what FFmpeg's meter reads in
// its default mode, also beside a stereo output of the same rendering.
TEST_F(DecodedPeaks, MonoReplayGainFollowsTheOneChannelMeasure) {
    std::string output;
    ASSERT_EQ(convert("piece.mid", {"--format", "flac,mp3", "--flac-mode", "mono"}, &output), ExitOk) << output;
    const std::string file = dir.file("out/piece.flac");
    std::string tags;
    test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/tags/read_tags.py", file}, &tags);
    const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(tags)).object();
    const std::string gain = read.value("REPLAYGAIN_TRACK_GAIN").toString().toStdString();
    ASSERT_FALSE(gain.empty()) << tags;
    EXPECT_NEAR(std::stod(gain), -18.0 - FfmpegMeter(file).lufs, 0.1) << gain;
}

// A mono output beside a stereo one of the same rendering lands on the target too (the
// rendering is measured as stereo; the mono file is written again at its own gain).
TEST_F(DecodedPeaks, MonoBesideStereoLandsOnTheTarget) {
    std::string output;
    ASSERT_EQ(convert("piece.mid", {"--format", "flac,mp3", "--flac-mode", "mono", "--normalize", "-23"}, &output),
              ExitOk)
        << output;
    EXPECT_NEAR(FfmpegMeter(dir.file("out/piece.flac")).lufs, -23.0, 0.5) << output;
    EXPECT_NEAR(FfmpegMeter(dir.file("out/piece.mp3")).lufs, -23.0, 0.5) << output;
}

}  // namespace
}  // namespace quavrel::cli
