// SPDX-License-Identifier: GPL-3.0-or-later
// Stems per instrument where a channel strikes a key again after a program change, while
// the earlier note of that key still sounds (held by its key or by the pedal): the earlier
// note ends as on one channel, so the mix is the rendering without stems (decoded by
// ffmpeg, float WAV) and notes.csv says what mido reads and what per-channel stems say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

struct RestrikeCase {
    const char* name;
    std::function<test::MidiTrack()> track;  // channel 0, 480 ticks a beat at 120 bpm
};

void PrintTo(const RestrikeCase& c, std::ostream* os) { *os << c.name; }

test::MidiTrack KeyStillHeld() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 60).noteOn(0, 0, 64);
    t.program(240, 0, 1).noteOn(240, 0, 60);  // 60 struck again in the second stem, 64 rings on
    return t.noteOff(480, 0, 60).noteOff(0, 0, 64).noteOff(240, 0, 60).noteOn(480, 0, 67).noteOff(480, 0, 67);
}

test::MidiTrack HeldByThePedal() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).control(0, 0, 64, 127).noteOn(0, 0, 60).noteOn(0, 0, 64);
    t.noteOff(240, 0, 60).noteOff(0, 0, 64).program(60, 0, 1).noteOn(180, 0, 60).noteOff(240, 0, 60);
    return t.control(480, 0, 64, 0).noteOn(240, 0, 62).noteOff(480, 0, 62);
}

test::MidiTrack BackAndForth() {
    // Three program changes, the key struck in each stem in turn, the pedal down for the last.
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 57).program(120, 0, 48).noteOn(120, 0, 57);
    t.program(120, 0, 0).noteOn(120, 0, 57).control(0, 0, 64, 100).noteOff(240, 0, 57).noteOff(0, 0, 57);
    t.program(0, 0, 48).noteOn(240, 0, 57).noteOff(120, 0, 57).control(240, 0, 64, 0);
    return t.noteOn(240, 0, 69).noteOff(480, 0, 69);
}

class StemRestrike : public ::testing::TestWithParam<RestrikeCase> {
protected:
    void SetUp() override { test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont()); }
    void convert(const std::string& stems, const std::string& out) {
        fs::create_directories(out);
        std::string log;
        ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", out, "--overwrite",
                                    "-q", "--format", "wav", "--wav-bits", "float", "--labels", "--stems", stems,
                                    dir.file("piece.mid")},
                                   &log, true),
                  0)
            << log;
    }
    test::TempDir dir;
};

// notes.csv without its stem column.
// The label columns but the stem (the audit's after them say how finely each mode could
// measure a sound's end: alone on a stem more closely than in the mix).
std::string WithoutStems(const std::string& csv) {
    std::istringstream lines(csv);
    std::string out, line;
    while (std::getline(lines, line)) {
        std::size_t cut = 0;
        for (int column = 0; column < 7 && cut != std::string::npos; ++column) cut = line.find(',', cut + (column ? 1 : 0));
        out += line.substr(0, cut) + "\n";
    }
    return out;
}

TEST_P(StemRestrike, EndsTheEarlierNoteAsOneChannelWould) {
    test::MidiTrack other;
    other.program(0, 1, 48).noteOn(0, 1, 43).noteOff(1200, 1, 43);  // a second channel, untouched
    test::WriteFileBytes(dir.file("piece.mid"), test::MakeMidiFile(1, 480, {GetParam().track(), other}));
    convert("instrument", dir.file("instrument"));
    convert("channel", dir.file("channel"));
    convert("off", dir.file("plain"));

    const std::vector<float> split = DecodeFloat(dir.file("instrument/piece.wav"));
    const std::vector<float> plain = DecodeFloat(dir.file("plain/piece.wav"));
    ASSERT_EQ(split.size(), plain.size());
    ASSERT_FALSE(plain.empty());
    double worst = 0.0;
    for (std::size_t i = 0; i < plain.size(); ++i) worst = std::max(worst, std::abs(double(split[i]) - plain[i]));
    EXPECT_LT(20.0 * std::log10(worst + 1e-30), -90.0) << "the mix differs from the rendering without stems by " << worst;

    int stems = 0;
    const double residual = StemResidual(dir.file("instrument/piece.wav"), dir.file("instrument/piece.stems"), ".wav", stems);
    ASSERT_GE(residual, 0.0);
    EXPECT_EQ(stems, 3);  // channel 0 in two instruments, channel 1
    EXPECT_LT(20.0 * std::log10(residual + 1e-30), -90.0);

    const std::string byInstrument = test::ReadFileBytes(dir.file("instrument/piece.stems/notes.csv"));
    const std::string byChannel = test::ReadFileBytes(dir.file("channel/piece.stems/notes.csv"));
    const std::string alone = test::ReadFileBytes(dir.file("plain/piece.notes.csv"));
    EXPECT_EQ(WithoutStems(byInstrument), WithoutStems(byChannel));
    EXPECT_EQ(WithoutStems(byInstrument), WithoutStems(alone));

    // mido's reading of the file: onset, offset and sound offset of every note, in order.
    std::string reference;
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/stems/mido_notes.py",
                                dir.file("piece.mid")},
                               &reference),
              0)
        << reference;
    std::istringstream ours(byInstrument), theirs(reference);
    std::string a, b;
    std::getline(ours, a);  // the header
    int rows = 0;
    while (std::getline(theirs, b)) {
        ASSERT_TRUE(std::getline(ours, a)) << "mido reads more notes";
        double on[2], off[2], sound[2];
        std::sscanf(a.c_str(), "%lf,%lf,%lf", &on[0], &off[0], &sound[0]);
        std::sscanf(b.c_str(), "%lf,%lf,%lf", &on[1], &off[1], &sound[1]);
        EXPECT_NEAR(on[0], on[1], 0.001) << a << " / " << b;
        EXPECT_NEAR(off[0], off[1], 0.001) << a << " / " << b;
        EXPECT_NEAR(sound[0], sound[1], 0.001) << a << " / " << b;
        ++rows;
    }
    EXPECT_GT(rows, 3);
}

INSTANTIATE_TEST_SUITE_P(Restrikes, StemRestrike,
                         ::testing::Values(RestrikeCase{"key_still_held", KeyStillHeld},
                                           RestrikeCase{"held_by_the_pedal", HeldByThePedal},
                                           RestrikeCase{"back_and_forth", BackAndForth}),
                         [](const ::testing::TestParamInfo<RestrikeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::stems_test
