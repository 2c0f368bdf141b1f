// SPDX-License-Identifier: GPL-3.0-or-later
// --tempo and --transpose: the length follows the tempo to the sample, note labels follow
// mido's times scaled, the sounding pitch moves by the semitones asked (measured on the
// decoded sine of the test font) while the drums stay, and notes moved out of the MIDI
// range are left out with one warning.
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
using stems_test::FourChannelPiece;

struct Label {
    double onset, offset;
    int pitch, channel;
};

// notes.csv rows (onset,offset,sound_offset,pitch,velocity,channel,...) or mido_notes.py's
// (onset,offset,sound_offset,pitch,channel), in time order.
std::vector<Label> ParseLabels(const std::string& csv, bool ours) {
    std::vector<Label> labels;
    std::istringstream lines(csv);
    std::string line;
    if (ours) std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() < 5) continue;
        labels.push_back({std::stod(f[0]), std::stod(f[1]), std::stoi(f[3]), std::stoi(f[ours ? 5 : 4])});
    }
    std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
        return a.onset != b.onset ? a.onset < b.onset : a.channel != b.channel ? a.channel < b.channel : a.pitch < b.pitch;
    });
    return labels;
}

class PracticeRun {
public:
    PracticeRun() {
        test::WriteFileBytes(dir_.file("font.sf2"), test::MakeSoundFont());
        fs::create_directories(dir_.file("out"));
    }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // Converts `name` (written from `midi`) to WAV with `extra` options; the log in `log`.
    int convert(const std::string& name, const std::string& midi, std::vector<std::string> extra, std::string& log) {
        test::WriteFileBytes(dir_.file(name + ".mid"), midi);
        std::vector<std::string> argv = {QUAVREL_CONVERT_BIN, "--soundfont", dir_.file("font.sf2"), "-o", dir_.file("out"),
                                         "--overwrite", "--format", "wav", "--labels"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(dir_.file(name + ".mid"));
        return test::RunProgram(argv, &log, true);
    }
    std::vector<Label> labels(const std::string& name) const {
        return ParseLabels(test::ReadFileBytes(dir_.file("out/" + name + ".notes.csv")), true);
    }
    std::vector<Label> mido(const std::string& name) const {
        std::string csv;
        test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/stems/mido_notes.py",
                          dir_.file(name + ".mid")},
                         &csv);
        return ParseLabels(csv, false);
    }
    // Frames of the output as ffprobe counts them.
    long long frames(const std::string& name) const {
        std::string out;
        test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=duration_ts", "-of", "csv=p=0",
                          dir_.file("out/" + name + ".wav")},
                         &out);
        return std::atoll(out.c_str());
    }

private:
    test::TempDir dir_;
};

// Tempo changes that are no simple ratio of each other, notes across them.
std::string TempoChangePiece() {
    test::MidiTrack tempo, right;
    tempo.tempo(0, 500000).tempo(960, 300000).tempo(740, 731234).tempo(1300, 250000);
    right.program(0, 0, 0);
    for (int i = 0; i < 16; ++i) right.noteOn(i == 0 ? 0 : 37, 0, 60 + i % 12, 90).noteOff(203 + i * 7, 0, 60 + i % 12);
    return test::MakeMidiFile(1, 384, {tempo, right});
}

struct TempoCase {
    const char* name;
    const char* factor;
    long long frames;  // FourChannelPiece lasts 2 s: 88200 frames at 44.1 kHz
};

class PracticeTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(PracticeTempo, ScalesTheLengthToTheSampleAndTheLabelsWithIt) {
    const TempoCase& c = GetParam();
    PracticeRun run;
    std::string log;
    ASSERT_EQ(run.convert("four", FourChannelPiece(), {"--tempo", c.factor}, log), 0) << log;
    EXPECT_EQ(run.frames("four"), c.frames);

    ASSERT_EQ(run.convert("tempo", TempoChangePiece(), {"--tempo", c.factor}, log), 0) << log;
    const std::vector<Label> ours = run.labels("tempo"), theirs = run.mido("tempo");
    ASSERT_EQ(ours.size(), 16u);
    ASSERT_EQ(ours.size(), theirs.size());
    const double stretch = 1.0 / std::atof(c.factor);
    double worst = 0.0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].pitch, theirs[i].pitch) << i;
        worst = std::max({worst, std::abs(ours[i].onset - theirs[i].onset * stretch),
                          std::abs(ours[i].offset - theirs[i].offset * stretch)});
    }
    EXPECT_LT(worst, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Factors, PracticeTempo,
                         testing::Values(TempoCase{"Slower", "0.8", 110250}, TempoCase{"HalfSpeed", "0.5", 176400},
                                         TempoCase{"Faster", "1.25", 70560}, TempoCase{"Quadruple", "4", 22050},
                                         TempoCase{"AsWritten", "1", 88200}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PracticeTranspose, MovesEveryMelodicLabelAndLeavesTheDrums) {
    PracticeRun run;
    std::string log;
    ASSERT_EQ(run.convert("four", FourChannelPiece(), {"--transpose", "-3"}, log), 0) << log;
    const std::vector<Label> ours = run.labels("four"), theirs = run.mido("four");
    ASSERT_EQ(ours.size(), theirs.size());
    ASSERT_FALSE(ours.empty());
    for (std::size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i].pitch, theirs[i].pitch + (theirs[i].channel == 9 ? 0 : -3)) << i;
    EXPECT_EQ(log.find("left out"), std::string::npos) << log;
}

// A GS "use for rhythm part" message makes channel 3 a drum channel: its notes stay too.
TEST(PracticeTranspose, FollowsDrumPartsThatAMessageMakes) {
    test::MidiTrack track;
    track.sysex(0, {0x41, 0x10, 0x42, 0x12, 0x40, 0x14, 0x15, 0x01, 0x16});  // part 4 (channel 3) -> drums
    track.noteOn(10, 3, 40).noteOff(200, 3, 40).noteOn(0, 0, 60).noteOff(200, 0, 60);
    PracticeRun run;
    std::string log;
    ASSERT_EQ(run.convert("gs", test::MakeMidiFile(0, 480, {track}), {"--transpose", "5"}, log), 0) << log;
    const std::vector<Label> ours = run.labels("gs");
    ASSERT_EQ(ours.size(), 2u);
    EXPECT_EQ(ours[0].channel, 3);
    EXPECT_EQ(ours[0].pitch, 40);
    EXPECT_EQ(ours[1].pitch, 65);
}

struct RangeCase {
    const char* name;
    const char* semitones;
    int key;
};

class PracticeTransposeRange : public testing::TestWithParam<RangeCase> {};

TEST_P(PracticeTransposeRange, LeavesOutNotesMovedOutsideTheMidiRangeWithOneWarning) {
    const RangeCase& c = GetParam();
    test::MidiTrack track;
    track.noteOn(0, 0, 64).noteOff(240, 0, 64).noteOn(0, 0, c.key).noteOff(240, 0, c.key);
    PracticeRun run;
    std::string log;
    ASSERT_EQ(run.convert("edge", test::MakeMidiFile(0, 480, {track}), {"--transpose", c.semitones}, log), 0) << log;
    EXPECT_NE(log.find("1 note moved outside the MIDI range by the transposition was left out"), std::string::npos) << log;
    const std::vector<Label> ours = run.labels("edge");
    ASSERT_EQ(ours.size(), 1u);
    EXPECT_EQ(ours[0].pitch, 64 + std::atoi(c.semitones));
}

INSTANTIATE_TEST_SUITE_P(Edges, PracticeTransposeRange,
                         testing::Values(RangeCase{"AboveTheTop", "2", 127}, RangeCase{"BelowTheBottom", "-24", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// The frequency of the decoded sine between 0.5 s and 1.5 s, from its rising zero crossings
// (interpolated between samples).
double SineFrequency(const std::vector<float>& stereo, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    const std::size_t from = static_cast<std::size_t>(rate / 2), to = static_cast<std::size_t>(rate * 3 / 2);
    for (std::size_t i = from; i + 1 < to && 2 * i + 2 < stereo.size(); ++i) {
        const float a = stereo[2 * i], b = stereo[2 * i + 2];
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i) + a / (a - b);
            if (first < 0) first = at;
            else ++crossings;
            last = at;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

TEST(PracticeTranspose, MovesTheSoundingPitchByTheSemitonesAsked) {
    test::MidiTrack track;
    track.noteOn(0, 0, 69).noteOff(960, 0, 69);  // two seconds of the font's 440 Hz sine
    PracticeRun run;
    std::string log;
    ASSERT_EQ(run.convert("plain", test::MakeMidiFile(0, 480, {track}), {"--no-effects"}, log), 0) << log;
    ASSERT_EQ(run.convert("up", test::MakeMidiFile(0, 480, {track}), {"--no-effects", "--transpose", "2"}, log), 0) << log;
    const double plain = SineFrequency(DecodeFloat(run.file("out/plain.wav")), 44100);
    const double up = SineFrequency(DecodeFloat(run.file("out/up.wav")), 44100);
    ASSERT_GT(plain, 400.0);
    EXPECT_NEAR(1200.0 * std::log2(up / plain), 200.0, 2.0) << plain << " Hz -> " << up << " Hz";
}

TEST(PracticeChanges, AnOutputMadeAtAnotherTempoIsConvertedAgainByUpdate) {
    PracticeRun run;
    std::string log;
    ASSERT_EQ(run.convert("four", FourChannelPiece(), {}, log), 0) << log;
    ASSERT_EQ(run.convert("four", FourChannelPiece(), {"--update"}, log), 0) << log;
    EXPECT_NE(log.find("Up to date"), std::string::npos) << log;
    ASSERT_EQ(run.convert("four", FourChannelPiece(), {"--update", "--tempo", "0.8"}, log), 0) << log;
    EXPECT_EQ(log.find("Up to date"), std::string::npos) << log;
    EXPECT_EQ(run.frames("four"), 110250);
}

TEST(PracticeChanges, RefusesFactorsAndSemitonesOutOfRange) {
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--tempo", "0.2"}, {"--tempo", "4.01"}, {"--tempo", "0.333"}, {"--tempo", "fast"},
             {"--transpose", "25"}, {"--transpose", "-25"}}) {
        std::vector<std::string> argv = {QUAVREL_CONVERT_BIN};
        argv.insert(argv.end(), bad.begin(), bad.end());
        argv.push_back("any.mid");
        std::string log;
        EXPECT_EQ(test::RunProgram(argv, &log, true), 2) << bad[0] << " " << bad[1] << ": " << log;
        EXPECT_NE(log.find("option " + bad[0]), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace quavrel::rehearsal_test
