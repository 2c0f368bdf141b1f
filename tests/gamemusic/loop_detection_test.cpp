// SPDX-License-Identifier: GPL-3.0-or-later
// Which loop a game MIDI file marks, for each convention, and which marks are ignored.
#include <gtest/gtest.h>

#include <functional>

#include "engine/loops/song_loop.h"
#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"

namespace quavrel {
namespace {

using test::MidiTrack;

constexpr int Ppqn = 480;  // at 120 bpm: 960 ticks a second

// Four seconds of music (a note every half second) and a second track with the marks.
std::string WithMarks(const std::function<void(MidiTrack&)>& marks) {
    MidiTrack music;
    music.tempo(0, 500000).program(0, 0, 0);
    for (int beat = 0; beat < 8; ++beat) music.noteOn(0, 0, 60 + beat).noteOff(480, 0, 60 + beat);
    MidiTrack marked;
    marks(marked);
    return test::MakeMidiFile(1, Ppqn, {music, marked});
}

struct DetectionCase {
    const char* name;
    std::function<void(MidiTrack&)> marks;
    bool found;
    double start = 0.0;  // seconds
    double end = 0.0;
    const char* convention = "";
    std::size_t notes = 0;  // ignored marks said so
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.name; }

class LoopDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(LoopDetection, FindsTheFirstCompleteLoop) {
    const DetectionCase& c = GetParam();
    const MidiParseResult parsed = ParseMidi(WithMarks(c.marks));
    ASSERT_TRUE(parsed.song) << parsed.error;
    const SongLoop loop = FindLoop(*parsed.song);
    std::string notes;
    for (const auto& n : loop.notes) notes += n + "\n";
    EXPECT_EQ(loop.notes.size(), c.notes) << notes;
    ASSERT_EQ(loop.found, c.found) << notes;
    if (!c.found) return;
    const double units = static_cast<double>(parsed.song->timeUnitsPerSecond);
    EXPECT_DOUBLE_EQ(static_cast<double>(loop.start) / units, c.start);
    EXPECT_DOUBLE_EQ(static_cast<double>(loop.end) / units, c.end);
    EXPECT_EQ(loop.convention, c.convention);
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, LoopDetection,
    ::testing::Values(
        DetectionCase{"Controller111ToTheEnd", [](MidiTrack& t) { t.control(960, 0, 111, 0); }, true, 1.0, 4.0,
                      "controller 111"},
        DetectionCase{"MarkerPair",
                      [](MidiTrack& t) { t.meta(960, 0x06, "loopStart").meta(1920, 0x06, "loopEnd"); }, true, 1.0,
                      3.0, "loopStart/loopEnd markers"},
        DetectionCase{"TextAndCueInAnyCase",
                      [](MidiTrack& t) { t.text(480, "LOOPSTART").meta(2400, 0x07, "LoopEnd"); }, true, 0.5, 3.0,
                      "loopStart/loopEnd markers"},
        DetectionCase{"Emidi116And117",
                      [](MidiTrack& t) { t.control(960, 0, 116, 0).control(1920, 0, 117, 127); }, true, 1.0, 3.0,
                      "controllers 116/117"},
        DetectionCase{"EmidiOnSeveralChannels",
                      [](MidiTrack& t) {
                          t.control(960, 0, 116, 2).control(0, 1, 116, 2).control(1920, 0, 117, 127).control(0, 1, 117, 127);
                      },
                      true, 1.0, 3.0, "controllers 116/117"},
        DetectionCase{"Controller111UsedOtherwiseBesideEmidi",
                      [](MidiTrack& t) {
                          t.control(0, 0, 111, 10).control(480, 0, 111, 40).control(480, 0, 116, 0).control(0, 0, 111, 90);
                          t.control(1920, 0, 117, 127);
                      },
                      true, 1.0, 3.0, "controllers 116/117"},
        DetectionCase{"Controller111UsedOtherwise",
                      [](MidiTrack& t) { t.control(0, 0, 111, 10).control(960, 0, 111, 64).control(960, 0, 111, 127); },
                      false, 0, 0, "", 1},
        DetectionCase{"NestedMarkersTakeTheInnerPair",
                      [](MidiTrack& t) {
                          t.meta(480, 0x06, "loopStart").meta(480, 0x06, "loopStart");
                          t.meta(960, 0x06, "loopEnd").meta(960, 0x06, "loopEnd");
                      },
                      true, 1.0, 2.0, "loopStart/loopEnd markers", 2},
        DetectionCase{"EndBeforeStartAndNoEnd",
                      [](MidiTrack& t) { t.meta(480, 0x06, "loopEnd").meta(480, 0x06, "loopStart"); }, false, 0, 0,
                      "", 2},
        DetectionCase{"Controller111AtTheEnd", [](MidiTrack& t) { t.control(3840, 0, 111, 0); }, false, 0, 0, "", 1},
        DetectionCase{"OtherTextsAreNoMarks",
                      [](MidiTrack& t) { t.text(480, "loop start here").meta(960, 0x06, "Chorus"); }, false},
        DetectionCase{"NoMarks", [](MidiTrack&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel
