// SPDX-License-Identifier: GPL-3.0-or-later
// --from/--to, --count-in and --click: a range starts with its bar's notes and with the
// controllers and programs in force there; the clicks lie on the beat grid that mido's
// reading of the tempos and time signatures gives, after the count-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "stems/stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::rehearsal_test {
namespace {

namespace fs = std::filesystem;
using stems_test::DecodeFloat;

struct Row {
    double onset, offset;
    int pitch, channel, program;
};

std::vector<Row> Rows(const std::string& csv) {
    std::vector<Row> rows;
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() >= 7) rows.push_back({std::stod(f[0]), std::stod(f[1]), std::stoi(f[3]), std::stoi(f[5]), std::stoi(f[6])});
    }
    return rows;
}

class Practice {
public:
    Practice() {
        test::WriteFileBytes(dir_.file("font.sf2"), test::MakeSoundFont());
        fs::create_directories(dir_.file("out"));
    }
    int convert(const std::string& name, const std::string& midi, std::vector<std::string> extra, std::string& log) {
        test::WriteFileBytes(dir_.file(name + ".mid"), midi);
        std::vector<std::string> argv = {QUAVREL_CONVERT_BIN, "--soundfont", dir_.file("font.sf2"), "-o", dir_.file("out"),
                                         "--overwrite", "--format", "wav", "--wav-bits", "float", "--labels", "--no-effects"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(dir_.file(name + ".mid"));
        return test::RunProgram(argv, &log, true);
    }
    std::vector<Row> labels(const std::string& name) const {
        return Rows(test::ReadFileBytes(dir_.file("out/" + name + ".notes.csv")));
    }
    std::vector<float> audio(const std::string& name) const { return DecodeFloat(dir_.file("out/" + name + ".wav")); }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    test::TempDir dir_;
};

// Twenty bars of 4/4 at 100 bpm, one note a bar (pitch 50 + bar) lasting half the bar;
// the volume drops to 40 in bar 5, the program changes in bar 10, and a long note (pitch
// 90) sounds from bar 16 to bar 18.
std::string TwentyBars() {
    test::MidiTrack conductor, piece;
    conductor.tempo(0, 600000);
    piece.program(0, 0, 0);
    for (int bar = 1; bar <= 20; ++bar) {
        if (bar == 5) piece.control(0, 0, 7, 40);
        if (bar == 10) piece.program(0, 0, 1);
        if (bar == 16) piece.noteOn(0, 0, 90, 70);
        piece.noteOn(0, 0, 50 + bar, 100).noteOff(960, 0, 50 + bar);
        if (bar == 18) piece.noteOff(0, 0, 90);
        piece.control(960, 0, 1, 0);  // the rest of the bar
    }
    return test::MakeMidiFile(1, 480, {conductor, piece});
}

double Rms(const std::vector<float>& stereo, double from, double to) {
    double sum = 0.0;
    std::size_t n = 0;
    for (std::size_t f = static_cast<std::size_t>(from * 44100); f < static_cast<std::size_t>(to * 44100) && 2 * f < stereo.size(); ++f, ++n)
        sum += double(stereo[2 * f]) * stereo[2 * f];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

TEST(PracticeRange, StartsWithItsBarsNotesAndTheControllersInForceThere) {
    Practice run;
    std::string log;
    ASSERT_EQ(run.convert("whole", TwentyBars(), {}, log), 0) << log;
    ASSERT_EQ(run.convert("range", TwentyBars(), {"--from", "bar:17", "--to", "bar:17"}, log), 0) << log;
    const std::vector<Row> rows = run.labels("range");
    ASSERT_EQ(rows.size(), 2u) << log;
    const double bar = 4 * 0.6;
    // Bar 17's note at the start, the long note struck there too, both with bar 10's program.
    for (const Row& r : rows) EXPECT_EQ(r.program, 1) << r.pitch;
    const auto at = [&](int pitch) {
        return *std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.pitch == pitch; });
    };
    EXPECT_NEAR(at(67).onset, 0.0, 0.001);
    EXPECT_NEAR(at(90).onset, 0.0, 0.001);
    EXPECT_NEAR(at(90).offset, bar, 0.001) << "released at the range's end";
    // The level of bar 17's note is the level it has in the whole piece: the volume of bar 5 holds.
    const auto whole = run.audio("whole"), range = run.audio("range");
    EXPECT_EQ(range.size() / 2, static_cast<std::size_t>(std::llround(bar * 44100)));
    const double inWhole = Rms(whole, 16 * bar + 0.1, 16 * bar + 1.0), inRange = Rms(range, 0.1, 1.0);
    ASSERT_GT(inWhole, 0.0);
    EXPECT_NEAR(20 * std::log10(inRange / inWhole), 0.0, 0.1);
}

TEST(PracticeRange, SecondsAndMissingBars) {
    Practice run;
    std::string log;
    ASSERT_EQ(run.convert("seconds", TwentyBars(), {"--from", "24", "--to", "26.4"}, log), 0) << log;
    const std::vector<Row> rows = run.labels("seconds");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().pitch, 61) << "bar 11 starts at 24 s";
    EXPECT_EQ(run.convert("missing", TwentyBars(), {"--from", "bar:21"}, log), 3);
    EXPECT_NE(log.find("the piece has no bar 21"), std::string::npos) << log;
    EXPECT_EQ(run.convert("empty", TwentyBars(), {"--from", "bar:5", "--to", "3"}, log), 3);
    EXPECT_NE(log.find("holds nothing of the piece"), std::string::npos) << log;
}

// A bar of 4/4 at 120 bpm, a bar of 3/4 at 90 bpm, then 6/8 at 150 bpm to the end.
std::string ChangingMeters() {
    test::MidiTrack conductor, piece;
    conductor.meta(0, 0x58, std::string("\x04\x02\x18\x08", 4)).tempo(0, 500000);
    conductor.meta(1920, 0x58, std::string("\x03\x02\x18\x08", 4)).tempo(0, 666667);
    conductor.meta(1440, 0x58, std::string("\x06\x03\x18\x08", 4)).tempo(0, 400000);
    piece.program(0, 0, 0);
    for (int i = 0; i < 7; ++i) piece.noteOn(0, 0, 60 + i, 90).noteOff(720, 0, 60 + i);
    return test::MakeMidiFile(1, 480, {conductor, piece});
}

// The beats mido reads: "time,accent" per line, from the tempos and time signatures.
std::vector<std::pair<double, bool>> MidoBeats(const std::string& midi) {
    const char* script =
        "import sys, mido\n"
        "m = mido.MidiFile(sys.argv[1])\n"
        "tpq = m.ticks_per_beat\n"
        "tick = 0; changes = []\n"
        "for msg in mido.merge_tracks(m.tracks):\n"
        "    tick += msg.time\n"
        "    if msg.type in ('set_tempo', 'time_signature'): changes.append((tick, msg))\n"
        "end = tick\n"
        "tempo = 500000; num, den = 4, 4; t = 0.0; tick = 0; beat = 0; last = 0\n"
        "pending = list(changes)\n"
        "while True:\n"
        "    while pending and pending[0][0] <= tick:\n"
        "        _, msg = pending.pop(0)\n"
        "        if msg.type == 'set_tempo': tempo = msg.tempo\n"
        "        else: num, den = msg.numerator, msg.denominator\n"
        "    if tick >= end: break\n"
        "    print('%.9f,%d' % (t, 1 if beat == 0 else 0))\n"
        "    step = tpq * 4 // den\n"
        "    t += mido.tick2second(step, tpq, tempo); tick += step\n"
        "    beat = (beat + 1) % num\n";
    std::string out;
    test::RunProgram({"/usr/bin/python3", "-c", script, midi}, &out);
    std::vector<std::pair<double, bool>> beats;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        beats.emplace_back(std::stod(line), line.back() == '1');
    return beats;
}

TEST(PracticeClick, CountsInAndClicksOnEveryBeatOfTheTimeSignatures) {
    Practice run;
    std::string log;
    ASSERT_EQ(run.convert("meters", ChangingMeters(), {"--count-in", "2", "--click"}, log), 0) << log;
    const auto grid = MidoBeats(run.file("meters.mid"));
    ASSERT_EQ(grid.size(), 4u + 3u + 7u);
    std::vector<Row> clicks;
    for (const Row& r : run.labels("meters"))
        if (r.channel == 25) clicks.push_back(r);
    const double countIn = 2 * 4 * 0.5;  // two bars of the first 4/4 at 120 bpm
    ASSERT_EQ(clicks.size(), 8u + grid.size());
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(clicks[i].onset, i * 0.5, 0.001) << i;
        EXPECT_EQ(clicks[i].pitch, i % 4 == 0 ? 75 : 37) << i;
    }
    for (std::size_t i = 0; i < grid.size(); ++i) {
        EXPECT_NEAR(clicks[8 + i].onset, countIn + grid[i].first, 0.001) << i;
        EXPECT_EQ(clicks[8 + i].pitch, grid[i].second ? 75 : 37) << i;
    }
    // The music starts after the count-in.
    const std::vector<Row> all = run.labels("meters");
    const auto music = std::find_if(all.begin(), all.end(), [](const Row& r) { return r.channel == 0; });
    ASSERT_NE(music, all.end());
    EXPECT_NEAR(music->onset, countIn, 0.001);
}

TEST(PracticeClick, IsAPartOfItsOwnInARehearsalSet) {
    Practice run;
    std::string log;
    ASSERT_EQ(run.convert("meters", ChangingMeters(), {"--click", "--rehearsal-set", "--rehearsal", "solo"}, log), 0) << log;
    EXPECT_TRUE(fs::exists(run.file("out/meters - Click (solo).wav"))) << log;
}

}  // namespace
}  // namespace quavrel::rehearsal_test
