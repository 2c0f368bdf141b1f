// SPDX-License-Identifier: GPL-3.0-or-later
// Where a piece ends when meta events (tempo, time signature, marker, text) trail its last
// sound: the written end where they are part of the music (a rest to the end of the bar,
// a few seconds, a loop's end), else one bar after the last sound. The reader's length,
// duration and the information reader's agree with the parser.
#include <gtest/gtest.h>

#include "midi_fixtures.h"
#include "platform/synth/smf_parser.h"

namespace quavrel::test {
namespace {

constexpr std::uint16_t Ppqn = 480;  // one quarter is 0.5 s at 120 bpm, 1 s at 60 bpm
constexpr std::uint32_t Second = 2 * Ppqn;  // ticks at 120 bpm

// One note of 0.5 s at 120 bpm, then what `tail` adds; format 0.
std::string NoteThen(void (*tail)(MidiTrack&), std::uint32_t tempo = 500000) {
    MidiTrack t;
    t.tempo(0, tempo).noteOn(0, 0, 60).noteOff(Ppqn, 0, 60);
    tail(t);
    return MakeMidiFile(0, Ppqn, {t});
}

struct EndCase {
    const char* name;
    std::string (*bytes)();
    double seconds;  // the piece's length
    bool trimmed;    // the written end was left out
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class MusicEnd : public MidiSourceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MusicEnd, EndsWhereTheMusicEnds) {
    const EndCase& c = GetParam();
    const MidiParseResult r = ParseMidi(c.bytes());
    ASSERT_TRUE(r.song) << r.error;
    EXPECT_NEAR(r.song->LengthSeconds(), c.seconds, 1e-9);
    EXPECT_EQ(r.song->writtenEndTime > r.song->endTime, c.trimmed);
    EXPECT_GE(r.song->writtenEndTime, r.song->endTime);

    // The list's reader and the render's measure the same length; the render delivers it.
    const std::string path = write("piece.mid", c.bytes());
    TMIDIReader info(path, TMIDIReader::ForInfo{});
    TMIDIReader render(path, 8000, false);
    ASSERT_TRUE(render.Opened()) << render.ErrorText();
    EXPECT_EQ(info.GetDuration(), static_cast<int>(c.seconds));
    EXPECT_EQ(render.GetDuration(), info.GetDuration());
    EXPECT_EQ(render.GetLength(), r.song->LengthFrames(8000) * 2 * static_cast<std::int64_t>(sizeof(float)));
    std::int64_t bytes = 0;
    const std::uint8_t* data = nullptr;
    std::size_t n = 0;
    while (!render.ReadBlock(data, n)) bytes += static_cast<std::int64_t>(n);
    EXPECT_EQ(bytes, render.GetLength());
    EXPECT_EQ(render.SourceNotes().size(), c.trimmed ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicEnd,
    ::testing::Values(
        EndCase{"tempo_events_a_minute_after_the_last_note",
                [] { return NoteThen([](MidiTrack& t) { t.tempo(60 * Second, 400000).tempo(Second, 500000); }); },
                0.5 + 2.0, true},
        EndCase{"end_of_track_a_minute_after_the_last_note",
                [] { return NoteThen([](MidiTrack& t) { t.endOfTrack(60 * Second); }); }, 0.5 + 2.0, true},
        EndCase{"rest_to_the_end_of_its_bar",
                [] { return NoteThen([](MidiTrack& t) { t.endOfTrack(3 * Ppqn); }); }, 2.0, false},
        EndCase{"a_text_three_seconds_later",
                [] { return NoteThen([](MidiTrack& t) { t.text(3 * Second, "fine"); }); }, 3.5, false},
        EndCase{"markers_in_three_four_time",
                [] {
                    MidiTrack t;
                    t.meta(0, 0x58, std::string("\x03\x02\x18\x08", 4)).noteOn(0, 0, 60).noteOff(Ppqn, 0, 60);
                    t.meta(10 * Second, 0x06, "coda");
                    return MakeMidiFile(0, Ppqn, {t});
                },
                0.5 + 1.5, true},
        // At 30 bpm a bar of 4/4 lasts 8 s: 7 s of rest are kept, 9 s end one bar on.
        EndCase{"seven_seconds_in_a_slow_bar",
                [] { return NoteThen([](MidiTrack& t) { t.endOfTrack(7 * Ppqn / 2); }, 2000000); }, 2.0 + 7.0,
                false},
        EndCase{"twenty_seconds_after_a_slow_bar",
                [] { return NoteThen([](MidiTrack& t) { t.endOfTrack(10 * Ppqn); }, 2000000); }, 2.0 + 8.0, true},
        EndCase{"a_controller_long_after_is_music",
                [] { return NoteThen([](MidiTrack& t) { t.control(30 * Second, 0, 123, 0); }); }, 30.5, false},
        EndCase{"loop_end_mark_after_the_last_note",
                [] {
                    return NoteThen([](MidiTrack& t) { t.meta(0, 0x06, "loopStart").meta(20 * Second, 0x06, "loopEnd"); });
                },
                20.5, false},
        EndCase{"loop_controller_with_a_long_tail",
                [] { return NoteThen([](MidiTrack& t) { t.control(0, 0, 111, 0).endOfTrack(20 * Second); }); }, 20.5,
                false},
        EndCase{"smpte_timing",
                [] {
                    MidiTrack t;
                    t.noteOn(0, 0, 60).noteOff(25 * 40, 0, 60).endOfTrack(25 * 40 * 30);
                    return MakeMidiFile(0, SmpteDivision(25, 40), {t});
                },
                1.0 + 2.0, true},
        EndCase{"nothing_but_silence", [] { return MakeMidiFile(0, Ppqn, {MidiTrack().endOfTrack(60 * Second)}); },
                60.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::test
