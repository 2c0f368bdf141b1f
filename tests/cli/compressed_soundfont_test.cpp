// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-convert with compressed (version 3) SoundFonts, its WAV output judged by
// ffprobe (length) and ffmpeg (pitch, loudness): the test's own tiny font, and the
// Debian General MIDI one when it is installed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "cli/exit_codes.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::cli {
namespace {

// The first number that follows `label` in an ffmpeg/ffprobe report; NaN when none.
double Figure(const std::string& report, const std::string& label) {
    const auto at = report.find(label);
    if (at == std::string::npos) return std::nan("");
    try {
        return std::stod(report.substr(at + label.size()));
    } catch (const std::exception&) {
        return std::nan("");
    }
}

double Seconds(const std::string& file) {
    std::string out;
    test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1",
                      file},
                     &out);
    return Figure(out, "duration=");
}

// ffmpeg's own measurements of [from, to) seconds of the file: its filters' reports.
std::string Measure(const std::string& file, double from, double to) {
    std::string out;
    test::RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", file, "-af",
                      "atrim=" + std::to_string(from) + ":" + std::to_string(to) + ",astats,volumedetect", "-f",
                      "null", "-"},
                     &out, true);
    return out;
}

class CompressedSoundFont : public ::testing::Test {
protected:
    int convert(const std::string& font, const std::string& midi, std::string* output) {
        std::filesystem::create_directories(dir.file("out"));
        return test::RunProgram(
            {QUAVREL_CONVERT_BIN, "--soundfont", font, "-f", "wav", "--overwrite", "-o", dir.file("out"), midi},
            output, true);
    }
    test::TempDir dir;
};

TEST_F(CompressedSoundFont, TestFontRendersTheNotesPitchForTheMidiLength) {
    test::Sf2Spec spec;
    spec.compressed = true;
    test::WriteFileBytes(dir.file("font.sf3"), test::MakeSoundFont(spec));
    test::MidiTrack t;
    t.noteOn(0, 0, 76).noteOff(1920, 0, 76);  // E5 for 2 s at 120 bpm
    test::WriteFileBytes(dir.file("e5.mid"), test::MakeMidiFile(0, 480, {t}));

    std::string output;
    ASSERT_EQ(convert(dir.file("font.sf3"), dir.file("e5.mid"), &output), ExitOk) << output;
    const std::string wav = dir.file("out/e5.wav");
    EXPECT_NEAR(Seconds(wav), 2.0, 1.0 / 44100);
    const std::string report = Measure(wav, 0.1, 1.9);
    const double hz = Figure(report, "Zero crossings rate:") * 44100 / 2;
    EXPECT_NEAR(hz, 659.26, 659.26 * 0.01) << report;
    EXPECT_GT(Figure(report, "mean_volume:"), -40.0) << report << "steady, not fading out";
}

TEST_F(CompressedSoundFont, DebianGeneralMidiFontRendersAPieceEndToEnd) {
    const std::string font = "/usr/share/sounds/sf3/MuseScore_General_Lite.sf3";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " is not installed";
    // 6 s at 120 bpm: a melody on piano, strings under it, a drum beat.
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).program(0, 1, 48);
    for (int beat = 0; beat < 12; ++beat) {
        t.noteOn(0, 0, 60 + (beat * 5) % 12).noteOn(0, 9, beat % 2 ? 38 : 36);
        if (beat % 4 == 0) t.noteOn(0, 1, 48 + beat / 4);
        t.noteOff(240, 9, beat % 2 ? 38 : 36).noteOff(240, 0, 60 + (beat * 5) % 12);
        if (beat % 4 == 3) t.noteOff(0, 1, 48 + beat / 4);
    }
    test::WriteFileBytes(dir.file("piece.mid"), test::MakeMidiFile(0, 480, {t}));

    std::string output;
    ASSERT_EQ(convert(font, dir.file("piece.mid"), &output), ExitOk) << output;
    const std::string wav = dir.file("out/piece.wav");
    EXPECT_NEAR(Seconds(wav), 6.0, 1.0 / 44100);
    const std::string report = Measure(wav, 0, 6);
    EXPECT_GT(Figure(report, "max_volume:"), -20.0) << report;
    EXPECT_GT(Figure(report, "mean_volume:"), -40.0) << report;
}

}  // namespace
}  // namespace quavrel::cli
