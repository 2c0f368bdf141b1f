// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs judged on what a listener hears: ReplayGain and normalisation against FFmpeg's
// loudness meter on the decoded file (a real SoundFont, so that the encoders have real
// music to change), MP3 settings a sample rate cannot take, and --update saying why it
// converts a file again.
#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "convert_fixture.h"

namespace quavrel::cli {
namespace {

constexpr const char* RealFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// `beats` of piano, strings and drums at 120 bpm: enough above 10 kHz for an encoder to
// take some away.
std::string Piece(int beats) {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).program(0, 1, 48);
    for (int beat = 0; beat < beats; ++beat) {
        t.noteOn(0, 0, 60 + beat % 12).noteOn(0, 1, 48 + beat % 7).noteOn(0, 9, beat % 2 ? 42 : 36);
        t.noteOff(240, 9, beat % 2 ? 42 : 36).noteOff(240, 0, 60 + beat % 12).noteOff(0, 1, 48 + beat % 7);
    }
    return test::MakeMidiFile(0, 480, {t});
}

// FFmpeg's integrated loudness of the decoded file (its ebur128 filter), to 0.01 LU: the
// last value the filter attaches is the whole file's.
double FfmpegLufs(const std::string& file) {
    std::string out;
    test::RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", file, "-af",
                      "ebur128=metadata=1,ametadata=print:key=lavfi.r128.I", "-f", "null", "-"},
                     &out, true);
    const auto at = out.rfind("lavfi.r128.I=");
    return at == std::string::npos ? NAN : std::stod(out.substr(at + 13));
}

// The tags as python3-mutagen reads them (tests/tags/read_tags.py), names in upper case.
QJsonObject MutagenTags(const std::string& file) {
    std::string out;
    test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/tags/read_tags.py", file}, &out);
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

std::string Text(const QJsonObject& o, const std::string& key) {
    return o.value(QString::fromStdString(key)).toString().toStdString();
}

class OutputFidelity : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(RealFont)) GTEST_SKIP() << RealFont << " is installed by scripts/setup";
        fs::create_directories(dir.file("out"));
        test::WriteFileBytes(dir.file("piece.mid"), Piece(16));
    }
    // Converts piece.mid into out/ with the real SoundFont; stdout and stderr into `output`.
    int convert(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {QUAVREL_CONVERT_BIN, "--soundfont", RealFont, "-o", dir.file("out")});
        args.push_back(dir.file("piece.mid"));
        std::string ignored;
        return test::RunProgram(args, output ? output : &ignored, true);
    }

    test::TempDir dir;
};

struct LoudnessCase {
    const char* name;
    const char* format;
    std::vector<std::string> options;
    const char* gainKey;  // as mutagen names it; "R128_TRACK_GAIN" for Opus
};

void PrintTo(const LoudnessCase& c, std::ostream* os) { *os << c.name; }

class Loudness : public OutputFidelity, public ::testing::WithParamInterface<LoudnessCase> {};

// ReplayGain takes the file as decoded to -18 LUFS, to 0.1 dB of FFmpeg's meter, in every
// format's own field (Opus: R128_TRACK_GAIN to -23 LUFS and nothing else).
TEST_P(Loudness, ReplayGainIsMeasuredOnTheDecodedFile) {
    const LoudnessCase& c = GetParam();
    std::vector<std::string> args = {"--format", c.format};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string output;
    ASSERT_EQ(convert(args, &output), ExitOk) << output;
    const std::string file = dir.file(std::string("out/piece.") + c.format);
    const double heard = FfmpegLufs(file);
    ASSERT_TRUE(std::isfinite(heard));
    const QJsonObject tags = MutagenTags(file);
    const std::string gain = Text(tags, c.gainKey);
    ASSERT_FALSE(gain.empty()) << QJsonDocument(tags).toJson().toStdString();
    double replayGain = std::stod(gain);
    if (std::string(c.format) == "opus") {
        replayGain = replayGain / 256.0 + 5.0;  // Q7.8 dB to -23 LUFS
        EXPECT_FALSE(tags.contains("REPLAYGAIN_TRACK_GAIN") || tags.contains("REPLAYGAIN_TRACK_PEAK"));
    }
    EXPECT_NEAR(replayGain, -18.0 - heard, 0.1) << gain << " for " << heard << " LUFS decoded";
}

// A normalised output lands on the target as decoded, whatever its encoder does to the
// level.
TEST_P(Loudness, NormalisedOutputIsOnTargetDecoded) {
    const LoudnessCase& c = GetParam();
    std::vector<std::string> args = {"--format", c.format, "--normalize", "-16", "--no-tags"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::string output;
    ASSERT_EQ(convert(args, &output), ExitOk) << output;
    EXPECT_NEAR(FfmpegLufs(dir.file(std::string("out/piece.") + c.format)), -16.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    EveryTaggedFormat, Loudness,
    ::testing::Values(
        LoudnessCase{"Mp3Cbr128", "mp3", {"--mp3-bitrate", "128", "--mp3-cbr"}, "TXXX:REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Mp3Cbr64", "mp3", {"--mp3-bitrate", "64", "--mp3-cbr"}, "TXXX:REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Mp3Vbr", "mp3", {"--mp3-vbr"}, "TXXX:REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Ogg", "ogg", {"--ogg-quality", "2"}, "REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Opus", "opus", {"--opus-bitrate", "48"}, "R128_TRACK_GAIN"},
        LoudnessCase{"M4a", "m4a", {"--m4a-bitrate", "96"}, "----:COM.APPLE.ITUNES:REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Wma", "wma", {}, "REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Flac", "flac", {}, "REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Wav", "wav", {}, "TXXX:REPLAYGAIN_TRACK_GAIN"},
        LoudnessCase{"Ape", "ape", {}, "REPLAYGAIN_TRACK_GAIN"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bit rate the chosen MP3 sample rate cannot take stops the run with the reason; nothing
// is written.
TEST_F(OutputFidelity, Mp3BitRateTheRateCannotTakeIsRefused) {
    std::string output;
    EXPECT_EQ(convert({"--format", "mp3", "--mp3-rate", "44100", "--mp3-bitrate", "16"}, &output), ExitUsage);
    EXPECT_NE(output.find("MP3 at 44100 Hz takes 32 to 320 kbit/s: 16 kbit/s cannot be written"), std::string::npos)
        << output;
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
    // Also as a second format of the run.
    EXPECT_EQ(convert({"--format", "flac,mp3", "--mp3-rate", "8000", "--mp3-bitrate", "128"}, &output), ExitUsage);
    EXPECT_NE(output.find("MP3 at 8000 Hz takes 8 to 64 kbit/s"), std::string::npos) << output;
}

// --update converts again what was made from another source, SoundFont or settings, and
// says which; an output made before outputs kept a fingerprint goes by the file times.
TEST_F(OutputFidelity, UpdateRedoesChangedFilesAndSaysWhy) {
    const std::string report = dir.file("report.jsonl");
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--format", "mp3", "--update", "--report", report});
        fs::remove(report);  // a report is added to: one line per run here
        std::string output;
        EXPECT_EQ(convert(args, &output), ExitOk) << output;
        const QJsonObject line = QJsonDocument::fromJson(QByteArray::fromStdString(test::ReadFileBytes(report))).object();
        return std::make_pair(Text(line, "status"), Text(line, "reason"));
    };
    using Outcome = std::pair<std::string, std::string>;
    EXPECT_EQ(run({}), Outcome("Done!", "no output yet"));
    EXPECT_EQ(run({}), Outcome("Up to date", ""));
    EXPECT_EQ(run({"--mp3-bitrate", "192"}), Outcome("Done!", "settings changed"));
    EXPECT_EQ(run({"--mp3-bitrate", "192"}), Outcome("Up to date", ""));
    EXPECT_EQ(run({"--mp3-bitrate", "192", "--no-effects"}), Outcome("Done!", "settings changed"));
    EXPECT_EQ(run({"--mp3-bitrate", "192", "--no-effects", "--tag", "album=New"}), Outcome("Done!", "settings changed"));

    // Another SoundFont: the same bytes under another name count as another SoundFont.
    const std::string otherFont = dir.file("other.sf2");
    fs::copy_file(RealFont, otherFont);
    std::vector<std::string> settings = {"--mp3-bitrate", "192", "--no-effects", "--tag", "album=New"};
    std::vector<std::string> withFont = settings;
    withFont.insert(withFont.end(), {"--soundfont", otherFont});
    EXPECT_EQ(run(withFont), Outcome("Done!", "SoundFont changed"));
    EXPECT_EQ(run(withFont), Outcome("Up to date", ""));

    // The source's bytes, not its time, decide.
    const std::string source = dir.file("piece.mid");
    fs::last_write_time(source, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(run(withFont), Outcome("Up to date", ""));
    test::WriteFileBytes(source, Piece(17));
    EXPECT_EQ(run(withFont), Outcome("Done!", "source changed"));

    // Without a fingerprint, as made by an earlier version: the times decide.
    const std::string output = dir.file("out/piece.mp3");
    ASSERT_EQ(removexattr(output.c_str(), "user.quavrel.made-from"), 0);
    fs::last_write_time(source, fs::last_write_time(output) + std::chrono::seconds(10));
    EXPECT_EQ(run(withFont), Outcome("Done!", "source newer"));

    // The console line says it too.
    std::string console;
    withFont.insert(withFont.end(), {"--format", "mp3", "--update", "--mp3-bitrate", "256"});
    ASSERT_EQ(convert(withFont, &console), ExitOk);
    EXPECT_NE(console.find("(settings changed, "), std::string::npos) << console;
}

}  // namespace
}  // namespace quavrel::cli
