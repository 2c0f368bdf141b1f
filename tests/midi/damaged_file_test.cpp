// SPDX-License-Identifier: GPL-3.0-or-later
// What the reader says about damaged files that still play, and what it refuses before
// storing any event.
#include <gtest/gtest.h>

#include <array>

#include "platform/files/byte_source.h"
#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"

namespace quavrel::test {
namespace {

MidiTrack Notes(int count) {
    MidiTrack t;
    for (int i = 0; i < count; ++i) t.noteOn(0, 0, 60 + i % 12).noteOff(480, 0, 60 + i % 12);
    return t;
}

struct DamageCase {
    const char* name;
    std::string (*bytes)();
    const char* warning;  // "" for a whole file
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, NamesWhatWasLost) {
    const MidiParseResult r = ParseMidi(GetParam().bytes());
    ASSERT_TRUE(r.song) << r.error;
    const std::string text = DamageText(*r.song);
    if (std::string(GetParam().warning).empty()) {
        EXPECT_EQ(text, "");
    } else {
        EXPECT_NE(text.find(GetParam().warning), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Damage,
    ::testing::Values(
        DamageCase{"whole", [] { return MakeMidiFile(1, 480, {Notes(4), Notes(4)}); }, ""},
        DamageCase{"cut_in_second_of_three_tracks",
                   [] {
                       const std::string body = Notes(8).body();
                       return MidiHeader(1, 3, 480) + Chunk("MTrk", Notes(2).body()) +
                              Chunk("MTrk", body.substr(0, 20), static_cast<std::uint32_t>(body.size()));
                   },
                   "track 2 is cut off after 20 of its "},
        DamageCase{"declared_tracks_missing",
                   [] { return MidiHeader(1, 3, 480) + Chunk("MTrk", Notes(2).body()); },
                   "1 of 3 declared tracks are in the file"},
        // One flipped bit where the first note's velocity belongs (after the 14 bytes of the
        // header, 8 of the track's and the note's delta, status and key): that note plays
        // at 127, the rest as written.
        DamageCase{"flipped_velocity_bit",
                   [] {
                       std::string bytes = MakeMidiFile(1, 480, {Notes(4), Notes(4)});
                       bytes[25] = static_cast<char>(bytes[25] | 0x80);
                       return bytes;
                   },
                   "The MIDI file is damaged: 1 data byte is above 127 (the first in track 1, in the event at "
                   "byte 23 of the file), played as 127"},
        DamageCase{"cut_track_and_a_broken_event",
                   [] {
                       const std::string body = Notes(8).body();
                       std::string bytes = MidiHeader(1, 2, 480) + Chunk("MTrk", Notes(2).body()) +
                                           Chunk("MTrk", body.substr(0, 20), static_cast<std::uint32_t>(body.size()));
                       bytes[25] = static_cast<char>(0xE4);
                       return bytes;
                   },
                   "plays as far as it goes: track 2 is cut off after 20 of its 76 bytes; 1 data byte is above "
                   "127 (the first in track 1, in the event at byte 23 of the file), played as 127"},
        // A wrong chunk length after a complete track lost nothing.
        DamageCase{"length_past_file_after_end_of_track",
                   [] { return MidiHeader(0, 1, 480) + Chunk("MTrk", Notes(2).body(), 100000); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Data bytes above 127, as some programs write them on every note (a velocity of 0xCC, a
// volume of 0xFF): each is read as 127 and counted, whatever message holds it.
struct ClampCase {
    const char* name;
    MidiTrack (*track)();
    std::vector<std::array<int, 3>> events;  // status, data1, data2 of every event
    std::size_t clamped;
    const char* warning;
};

void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }

class DataBytesAbove127 : public ::testing::TestWithParam<ClampCase> {};

TEST_P(DataBytesAbove127, AreReadAs127AndCounted) {
    const ClampCase& c = GetParam();
    const MidiParseResult r = ParseMidi(MakeMidiFile(0, 480, {c.track()}));
    ASSERT_TRUE(r.song) << r.error;
    std::vector<std::array<int, 3>> events;
    for (const MidiEvent& e : r.song->events) events.push_back({e.status, e.data1, e.data2});
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(r.song->clampedDataBytes, c.clamped);
    EXPECT_NE(DamageText(*r.song).find(c.warning), std::string::npos) << DamageText(*r.song);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DataBytesAbove127,
    ::testing::Values(
        ClampCase{"velocity_0xCC_on_every_note",
                  [] {
                      MidiTrack t;
                      for (int i = 0; i < 3; ++i) t.noteOn(0, 0, 60 + i, 0xCC).noteOff(240, 0, 60 + i, 0xCC);
                      return t;
                  },
                  {{0x90, 60, 127}, {0x80, 60, 127}, {0x90, 61, 127}, {0x80, 61, 127}, {0x90, 62, 127}, {0x80, 62, 127}},
                  6, "6 data bytes are above 127 (the first in track 1, in the event at byte 23 of the file)"},
        ClampCase{"volume_0xFF_before_each_note",
                  [] {
                      MidiTrack t;
                      for (int i = 0; i < 2; ++i) t.control(0, 0, 7, 0xFF).noteOn(0, 0, 60).noteOff(240, 0, 60);
                      return t;
                  },
                  {{0xB0, 7, 127}, {0x90, 60, 100}, {0x80, 60, 64}, {0xB0, 7, 127}, {0x90, 60, 100}, {0x80, 60, 64}},
                  2, "2 data bytes are above 127"},
        ClampCase{"program_and_both_bend_bytes",
                  [] {
                      MidiTrack t;
                      t.raw(0, std::string{'\xC1', '\x85'}).raw(0, std::string{'\xE1', '\xFF', '\xFF'});
                      return t.noteOn(0, 1, 60).noteOff(480, 1, 60);
                  },
                  {{0xC1, 127, 0}, {0xE1, 127, 127}, {0x91, 60, 100}, {0x81, 60, 64}},
                  3, "3 data bytes are above 127"},
        ClampCase{"with_running_status",
                  [] {
                      MidiTrack t;
                      t.noteOn(0, 0, 60).raw(0, std::string{'\x3E', '\xF0'}).noteOff(480, 0, 60).noteOff(0, 0, 62);
                      return t;
                  },
                  {{0x90, 60, 100}, {0x90, 62, 127}, {0x80, 60, 64}, {0x80, 62, 64}},
                  1, "1 data byte is above 127"}),
    [](const auto& info) { return std::string(info.param.name); });

// A cancel raised while a long file is read ends the reading (a 60 MB file takes seconds);
// a flag that stays down changes nothing.
TEST(ParseMidi, RaisedCancelEndsTheReading) {
    const std::string bytes = MakeMidiFile(0, 480, {Notes(5000)});
    MemoryBytes source(bytes);
    std::atomic<bool> cancel{false};
    const MidiParseResult whole = ParseMidiFrom(source, 0, 0, &cancel);
    ASSERT_TRUE(whole.song) << whole.error;
    EXPECT_EQ(whole.song->events.size(), 10000u);
    cancel = true;
    const MidiParseResult stopped = ParseMidiFrom(source, 0, 0, &cancel);
    EXPECT_FALSE(stopped.song);
    EXPECT_EQ(stopped.error, ReadingCanceledText);
}

TEST(ParseMidi, SongWithoutLengthIsRefusedBeforeItsEventsAreStored) {
    MidiTrack t;
    for (int i = 0; i < 1000; ++i) t.program(0, 0, i % 128);
    const std::string bytes = MakeMidiFile(0, 480, {t});
    const MidiParseResult refused = ParseMidi(bytes, 8000);
    EXPECT_FALSE(refused.song);
    EXPECT_EQ(refused.error, NothingToPlayText);
    const MidiParseResult kept = ParseMidi(bytes);  // no shortest rate: read as it is
    ASSERT_TRUE(kept.song);
    EXPECT_EQ(kept.song->events.size(), 1000u);
}

// A file of countless tiny lyric and text events would take many times its size as
// strings: only the first MaxKeptTexts of them are kept, the music is read whole.
TEST(ParseMidi, LyricsBeyondTheLimitAreNotKeptAndTheMusicIs) {
    MidiTrack words, notes;
    for (std::size_t i = 0; i < MaxKeptTexts; ++i) words.lyric(0, "la");
    words.text(0, "one too many").lyric(0, "and more");
    notes.noteOn(0, 0, 60).noteOff(480, 0, 60);
    const MidiParseResult r = ParseMidi(MakeMidiFile(1, 480, {words, notes}));
    ASSERT_TRUE(r.song) << r.error;
    EXPECT_EQ(r.song->lyrics.size(), MaxKeptTexts);
    EXPECT_EQ(r.song->lyrics.back().text, "la");
    EXPECT_EQ(r.song->events.size(), 2u);
}

TEST(ParseMidi, TracksMergeInTickOrderThenTrackOrder) {
    MidiTrack a, b;
    a.program(0, 0, 1).program(10, 0, 2);
    b.program(0, 1, 3).program(5, 1, 4).program(5, 1, 5);
    const MidiParseResult r = ParseMidi(MakeMidiFile(1, 480, {a, b}));
    ASSERT_TRUE(r.song) << r.error;
    std::vector<int> order;
    for (const auto& e : r.song->events) order.push_back(e.data1);
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4, 2, 5}));
}

}  // namespace
}  // namespace quavrel::test
