// SPDX-License-Identifier: GPL-3.0-or-later
// The note audit on a corpus of faults, each flagged with its cause and a clean piece with
// none: the converter as a black box, notes.csv and manifest.json judged by Python's csv
// and json modules (audit_judge.py holds each case's expectations).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "stem_fixtures.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

struct FaultCase {
    const char* name;  // also the judge's case
    test::Sf2Spec font;
    std::string midi;
    std::vector<std::string> args;
};

// A scale from 55 to 69 on channel 0 and a drum beat on channel 9.
std::string ScaleAndBeat() {
    test::MidiTrack melody, drums;
    melody.tempo(0, 500000).program(0, 0, 0);
    for (int key = 55; key <= 69; ++key) melody.noteOn(key == 55 ? 0 : 40, 0, key, 100).noteOff(200, 0, key);
    for (int beat = 0; beat < 6; ++beat) drums.noteOn(beat == 0 ? 0 : 240, 9, 36, 100).noteOff(240, 9, 36);
    drums.noteOn(240, 9, 36, 100).noteOff(240, 9, 36);
    return test::MakeMidiFile(1, 480, {melody, drums});
}

// Chords of six notes every quarter, all held to the end, then a last event later.
std::string HeldChords() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0);
    for (int chord = 0; chord < 4; ++chord)
        for (int n = 0; n < 6; ++n) t.noteOn(n == 0 && chord > 0 ? 480 : 0, 0, 48 + chord * 7 + n * 2, 90);
    t.control(960, 0, 1, 0);
    for (int chord = 0; chord < 4; ++chord)
        for (int n = 0; n < 6; ++n) t.noteOff(0, 0, 48 + chord * 7 + n * 2);
    return test::MakeMidiFile(1, 480, {t});
}

// Twelve notes struck at one tick: more than eight voices can start in one block.
std::string ChordPile() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0);
    for (int n = 0; n < 12; ++n) t.noteOn(0, 0, 48 + n * 2, 90);
    for (int n = 0; n < 12; ++n) t.noteOff(n == 0 ? 480 : 0, 0, 48 + n * 2);
    t.control(480, 0, 1, 0);
    return test::MakeMidiFile(1, 480, {t});
}

// Key 72 struck on channel 1 and never released, while channel 0 plays notes released in
// turn for twelve seconds.
std::string StuckNote() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).program(0, 1, 0).noteOn(0, 1, 72, 100);
    for (int n = 0; n < 12; ++n) t.noteOn(480, 0, 60 + n % 5, 100).noteOff(240, 0, 60 + n % 5).control(240, 0, 1, 0);
    t.control(480, 0, 1, 0);
    return test::MakeMidiFile(1, 480, {t});
}

// An open hi-hat (46) held, a closed one (42) half a second later: one exclusive class.
std::string HiHats() {
    test::MidiTrack t;
    t.tempo(0, 500000).noteOn(0, 9, 46, 100).noteOn(480, 9, 42, 100).noteOff(120, 9, 42).noteOff(600, 9, 46);
    t.control(960, 9, 1, 0);
    return test::MakeMidiFile(1, 480, {t});
}

// Channel 1 at volume 0, channel 2 at expression 0, channel 0 as it is.
std::string MutedChannels() {
    test::MidiTrack t;
    t.tempo(0, 500000).control(0, 1, 7, 0).control(0, 2, 11, 0).program(0, 1, 0).program(0, 2, 0);
    for (int ch = 0; ch < 3; ++ch) t.noteOn(ch == 0 ? 0 : 0, ch, 60 + ch, 100);
    t.noteOff(480, 0, 60).noteOff(0, 1, 61).noteOff(0, 2, 62).control(480, 0, 1, 0);
    return test::MakeMidiFile(1, 480, {t});
}

// A note on channel 0 for half a second, then a note-on on channel 1 at the piece's last
// tick: the stream ends where it would start.
std::string NoteOnAtTheEnd() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).program(0, 1, 0).noteOn(0, 0, 60, 100).noteOff(480, 0, 60);
    t.noteOn(480, 1, 64, 100);
    return test::MakeMidiFile(1, 480, {t});
}

// One note alone, released at half a second, in a piece of four.
std::string LoneNote() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 69, 100).noteOff(480, 0, 69).control(3360, 0, 1, 0);
    return test::MakeMidiFile(1, 480, {t});
}

test::Sf2Spec WithLongRelease() {
    test::Sf2Spec spec;
    spec.presets = {{"Slow Sine", 0, 0, false, 0}};
    spec.presets[0].releaseTimecents = 1200;
    return spec;
}

test::Sf2Spec WithHole() {
    test::Sf2Spec spec;
    spec.presets = {{"Holed Sine", 0, 0, false, 0, {{0, 59}, {65, 127}}}, {"Test Drums", 128, 0, true, 0}};
    return spec;
}

test::Sf2Spec WithoutDrums() {
    test::Sf2Spec spec;
    spec.presets = {{"Sine", 0, 0, false, 0}};
    return spec;
}

test::Sf2Spec WithHiHats() {
    test::Sf2Spec spec;
    spec.presets = {{"Sine", 0, 0, false, 0}, {"Hats", 128, 0, true, 0, {{0, 41}, {42, 42}, {43, 45}, {46, 46}, {47, 127}}}};
    spec.presets[1].exclusiveClasses = {0, 1, 0, 1, 0};  // closed (42) and open (46) hi-hat
    return spec;
}

std::vector<FaultCase> Cases() {
    return {
        {"clean", {}, FourChannelPiece(), {}},
        {"key_range_hole", WithHole(), ScaleAndBeat(), {}},
        {"no_drum_kit", WithoutDrums(), ScaleAndBeat(), {}},
        {"polyphony", {}, HeldChords(), {"--polyphony", "8"}},
        {"chord_pile", {}, ChordPile(), {"--polyphony", "8"}},
        {"stuck_note", {}, StuckNote(), {}},
        {"long_release", WithLongRelease(), LoneNote(), {}},
        {"exclusive_class", WithHiHats(), HiHats(), {}},
        {"muted_channel", {}, MutedChannels(), {"--stems", "channel"}},
        {"note_on_at_the_end", {}, NoteOnAtTheEnd(), {}},
    };
}

// Cases print by name (the test's name says it too).
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class NoteAuditFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(NoteAuditFaults, AreFlaggedWithTheirCause) {
    const FaultCase& c = GetParam();
    test::TempDir dir;
    test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont(c.font));
    test::WriteFileBytes(dir.file("piece.mid"), c.midi);
    fs::create_directories(dir.file("out"));
    std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"),
                                     "--overwrite", "-q", "--format", "wav", "--stems", "instrument", "--labels",
                                     "--report", dir.file("report.jsonl")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir.file("piece.mid"));
    std::string log;
    // Problems are warnings about the font and the file: it converts all the same.
    ASSERT_EQ(test::RunProgram(args, &log, true), 0) << log;
    EXPECT_EQ(SchemaProblems(dir.file("out/piece.stems/manifest.json")), "");
    std::string verdict;
    EXPECT_EQ(test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/stems/audit_judge.py",
                                c.name, dir.file("out/piece.stems"), dir.file("report.jsonl")},
                               &verdict, true),
              0)
        << verdict << test::ReadFileBytes(dir.file("out/piece.stems/notes.csv"))
        << test::ReadFileBytes(dir.file("out/piece.stems/manifest.json"));
}

INSTANTIATE_TEST_SUITE_P(Corpus, NoteAuditFaults, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Without the audit the labels keep their old columns and the manifest has no audit; a later
// run with it makes the set again, as a set of other settings.
TEST(NoteAudit, OffLeavesTheOldColumnsAndAnUpdateWithItRendersAgain) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    fs::create_directories(dir.file("out"));
    auto convert = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"),
                                         "-q", "--format", "wav", "--stems", "instrument", "--labels"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(dir.file("piece.mid"));
        std::string log;
        EXPECT_EQ(test::RunProgram(args, &log, true), 0) << log;
    };
    convert({"--overwrite", "--no-audit"});
    const std::string csv = test::ReadFileBytes(dir.file("out/piece.stems/notes.csv"));
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "onset,offset,sound_offset,pitch,velocity,channel,program,stem");
    const QJsonObject manifest = ReadJson(dir.file("out/piece.stems/manifest.json"));
    EXPECT_FALSE(manifest["stems"].toArray().first().toObject().contains("audit"));
    EXPECT_EQ(Str(manifest["settings"].toObject()["note_audit"]), "off");

    convert({"--update", "--report", dir.file("report.jsonl")});
    const std::string report = test::ReadFileBytes(dir.file("report.jsonl"));
    EXPECT_NE(report.find("\"reason\":\"stem settings changed\""), std::string::npos) << report;
    EXPECT_NE(test::ReadFileBytes(dir.file("out/piece.stems/notes.csv")).find(",sounded,voices,sound_end,stolen,cut,cause\n"),
              std::string::npos);
}

// A dataset's problems.json, read by Python's json module, lists what the audit found: the
// holed font's piece with its notes that did not sound, the clean piece checked and clean.
TEST(NoteAudit, ReachesTheDatasetsProblemsList) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("holed.sf2"), test::MakeSoundFont(WithHole()));
    fs::create_directories(dir.file("midi"));
    test::WriteFileBytes(dir.file("midi/scale.mid"), ScaleAndBeat());
    test::WriteFileBytes(dir.file("midi/clean.mid"), HiHats());  // drums only: the holed font's kit plays them
    fs::create_directories(dir.file("set"));
    std::string log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("holed.sf2"), "-o", dir.file("set"), "-q",
                                "--overwrite", "--layout", "slakh", "--format", "flac", "-r", dir.file("midi")},
                               &log, true),
              0)
        << log;
    std::string seen;
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                                "import json, sys\n"
                                "d = json.load(open(sys.argv[1]))\n"
                                "print(d['pieces'], d['with_problems'], d['unchecked'],\n"
                                "      sorted({(p['audio_file'], p['stem'], p['kind']) for p in d['problems']}))\n",
                                dir.file("set/problems.json")},
                               &seen, true),
              0)
        << seen;
    EXPECT_EQ(seen, "2 1 [] [('scale/mix.flac', 'S00', 'not_sounded')]\n");
}

// The same judge on real music: a GM arrangement of the examples with the Debian GM font.
TEST(NoteAudit, FlagsNothingInACleanPieceOnARealFont) {
    const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
    test::TempDir dir;
    fs::create_directories(dir.file("out"));
    std::string log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", font, "-o", dir.file("out"), "--overwrite", "-q",
                                "--format", "flac", "--stems", "instrument", "--labels", "--report",
                                dir.file("report.jsonl"), std::string(QUAVREL_SOURCE_DIR) + "/examples/gs_march.mid"},
                               &log, true),
              0)
        << log;
    std::string verdict;
    EXPECT_EQ(test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/stems/audit_judge.py",
                                "real_clean", dir.file("out/gs_march.stems"), dir.file("report.jsonl")},
                               &verdict, true),
              0)
        << verdict;
}

}  // namespace
}  // namespace quavrel::stems_test
