// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-convert --layout slakh as a black box: the track folder's files, metadata.yaml
// (PyYAML), its MIDI files (mido), and each MIDI/Sxx.mid rendered alone against its stem
// (ffmpeg decodes both).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "stems/stem_fixtures.h"
#include "support/midi_writer.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;
using stems_test::ConverterTest;
using stems_test::DecodeFloat;

const std::vector<std::string> FloatWav = {"--format", "wav", "--wav-bits", "float"};

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// The largest |a - b| over every sample in dBFS; +inf when the lengths differ.
double ResidualDb(const std::string& a, const std::string& b) {
    const std::vector<float> x = DecodeFloat(a), y = DecodeFloat(b);
    if (x.size() != y.size() || x.empty()) return HUGE_VAL;
    double worst = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) worst = std::max(worst, static_cast<double>(std::abs(x[i] - y[i])));
    return worst > 0.0 ? 20.0 * std::log10(worst) : -HUGE_VAL;
}

// A melody with the sustain pedal, a bass that changes program, drums: each part with
// its own controllers, all on one track (the tracks need not follow the parts).
std::string PedalPiece() {
    test::MidiTrack conductor, all;
    conductor.tempo(0, 600000).tempo(960, 400000);
    all.program(0, 0, 4).control(0, 0, 64, 127).program(0, 1, 33).control(0, 1, 7, 110);
    for (int beat = 0; beat < 6; ++beat) {
        if (beat == 3) all.program(0, 1, 38).control(0, 0, 64, 0);
        all.noteOn(0, 0, 64 + beat, 90).noteOn(0, 1, 36 + beat % 2, 100).noteOn(0, 9, beat % 2 ? 38 : 36, 100);
        all.noteOff(300, 0, 64 + beat).noteOff(0, 1, 36 + beat % 2).noteOff(0, 9, beat % 2 ? 38 : 36);
        all.pitchBend(90, 0, 8192 + 400 * beat).control(90, 1, 11, 100 - 5 * beat);
    }
    return test::MakeMidiFile(1, 480, {conductor, all});
}

// Voices pass from one part's ended note to another's: two programs take turns on one
// channel, a part of short notes ends each as another part's note starts, drums run under
// both (stems by instrument, reverb and chorus on).
std::string SharedVoicesPiece() {
    test::MidiTrack conductor, all;
    conductor.tempo(0, 500000);
    all.program(0, 1, 48).control(0, 1, 91, 100).control(0, 0, 93, 90).control(0, 9, 91, 60);
    for (int beat = 0; beat < 8; ++beat) {
        all.program(0, 0, beat % 2).noteOn(0, 0, 60 + beat, 100).noteOn(0, 9, beat % 3 ? 38 : 36, 110);
        all.noteOn(0, 1, 48 + beat % 4, 90).noteOff(60, 1, 48 + beat % 4).noteOff(0, 9, beat % 3 ? 38 : 36);
        all.noteOn(0, 1, 55, 80).noteOff(120, 1, 55).noteOff(60, 0, 60 + beat);
    }
    return test::MakeMidiFile(1, 480, {conductor, all});
}

struct LayoutCase {
    const char* name;
    std::string (*piece)();
    std::vector<std::string> args;
    int stems;
    // Each MIDI/Sxx.mid rendered alone is checked against its stem. Not where the piece
    // fades out after its loop (the fade is no MIDI event).
    bool rendersAlone;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TrackFolder : public ConverterTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Problems check_track.py (PyYAML, mido) finds in the track folder; "" when none.
    std::string trackProblems(const std::string& folder, const std::string& source, int stems) {
        std::string out;
        const int rc = test::RunProgram({"python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/datasets/check_track.py",
                                         folder, source, std::to_string(stems)},
                                        &out, true);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return rc == 0 ? out : "check_track.py failed: " + out;
    }
};

TEST_P(TrackFolder, HoldsTheMixStemsTheirMidiAndMetadata) {
    const LayoutCase& c = GetParam();
    test::WriteFileBytes(dir.file("piece.mid"), c.piece());
    std::vector<std::string> args = FloatWav;
    args.insert(args.end(), {"--layout", "slakh", "--labels"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir.file("piece.mid"));
    std::string log;
    ASSERT_EQ(convert(args, &log), 0) << log;

    // The track folder, the index and problems.json: nothing hidden or temporary is left
    // beside or inside it.
    std::vector<std::string> expected = {"index.csv", "index.json", "piece", "piece/MIDI", "piece/all_src.mid",
                                         "piece/manifest.json", "piece/metadata.yaml", "piece/mix.wav", "piece/notes.csv",
                                         "piece/stems", "problems.json"};
    for (int s = 0; s < c.stems; ++s) {
        const std::string key = "S0" + std::to_string(s);
        expected.push_back("piece/MIDI/" + key + ".mid");
        expected.push_back("piece/stems/" + key + ".wav");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(dir.file("out")), expected);

    const std::string folder = dir.file("out/piece");
    EXPECT_EQ(trackProblems(folder, dir.file("piece.mid"), c.stems), "");
    EXPECT_EQ(stems_test::SchemaProblems(folder + "/manifest.json"), "");

    if (!c.rendersAlone) return;
    // Each stem's MIDI file, rendered alone, is its stem.
    fs::create_directories(dir.file("alone"));
    for (int s = 0; s < c.stems; ++s) {
        const std::string key = "S0" + std::to_string(s);
        std::vector<std::string> alone = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("alone"),
                                          "--overwrite", "-q"};
        alone.insert(alone.end(), FloatWav.begin(), FloatWav.end());
        alone.push_back(folder + "/MIDI/" + key + ".mid");
        ASSERT_EQ(test::RunProgram(alone, &log, true), 0) << log;
        EXPECT_LT(ResidualDb(folder + "/stems/" + key + ".wav", dir.file("alone/" + key + ".wav")), -90.0) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, TrackFolder,
    ::testing::Values(
        LayoutCase{"PerInstrument", [] { return stems_test::FourChannelPiece(); }, {}, 4, true},
        LayoutCase{"PerChannel", [] { return stems_test::FourChannelPiece(); }, {"--stems", "channel"}, 3, true},
        LayoutCase{"PedalAndProgramChanges", PedalPiece, {}, 4, true},
        LayoutCase{"VoicesPassBetweenParts", SharedVoicesPiece, {}, 4, true},
        LayoutCase{"LoopPlayedTwice", [] { return stems_test::FourChannelPiece(100, 1, true); }, {"--loops", "2"}, 4,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::datasets_test
