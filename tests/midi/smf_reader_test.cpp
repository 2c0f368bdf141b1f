// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI file reader: a table of good and broken inputs with their expected lengths
// (or failure reasons), checked through the parser and through an information reader.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "midi_fixtures.h"
#include "platform/synth/smf_parser.h"

namespace quavrel::test {
namespace {

constexpr std::uint16_t Ppqn = 480;  // at the default 120 bpm one quarter is 0.5 s

std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

MidiTrack Scale(int notes, std::uint32_t length = Ppqn) {
    MidiTrack t;
    for (int i = 0; i < notes; ++i) t.noteOn(0, 0, 60 + i).noteOff(length, 0, 60 + i);
    return t;
}

std::string Format0(MidiTrack t) { return MakeMidiFile(0, Ppqn, {std::move(t)}); }

struct LengthCase {
    const char* name;
    std::function<std::string()> make;
    double seconds;         // expected length; < 0 when the file must be refused
    const char* error = "";  // part of the reason given when refused
};

std::ostream& operator<<(std::ostream& os, const LengthCase& c) { return os << c.name; }

const LengthCase Cases[] = {
    {"format0", [] { return Format0(Scale(4)); }, 2.0},
    {"format1_longest_track_wins",
     [] { return MakeMidiFile(1, Ppqn, {Scale(2), Scale(5), Scale(1)}); }, 2.5},
    {"format2_tracks_play_in_sequence",
     [] { return MakeMidiFile(2, Ppqn, {Scale(2), Scale(3)}); }, 2.5},
    {"running_status_same_as_without", [] { return MakeMidiFile(0, Ppqn, {Scale(4)}, true); }, 2.0},
    {"running_status_survives_meta",
     [] {
         MidiTrack t;
         t.noteOn(0, 0, 60).text(0, "x").noteOn(480, 0, 60, 0);  // written with running status
         return MakeMidiFile(0, Ppqn, {t}, true);
     },
     0.5},
    {"tempo_change_mid_piece",
     [] {
         MidiTrack t = Scale(1);        // 0.5 s at 120 bpm
         t.tempo(0, 1000000);           // then 60 bpm
         t.noteOn(0, 0, 62).noteOff(960, 0, 62);  // two quarters: 2 s
         return Format0(t);
     },
     2.5},
    {"tempo_in_a_later_track_applies_to_all",
     [] {
         MidiTrack conductor;
         conductor.tempo(480, 250000);  // 240 bpm from 0.5 s
         return MakeMidiFile(1, Ppqn, {Scale(3), conductor});
     },
     0.5 + 0.25 + 0.25},
    {"many_tempo_changes_exact",
     [] {
         MidiTrack t;
         for (int i = 0; i < 1000; ++i) t.tempo(i ? 7 : 0, 333333 + i);
         t.noteOn(0, 0, 60).noteOff(7, 0, 60);
         return Format0(t);
     },
     // 999 segments of 7 ticks at tempo 333333+i (i = 0..998), then 7 ticks at 334332.
     [] {
         double us = 0;
         for (int i = 0; i < 999; ++i) us += 7.0 * (333333 + i);
         us += 7.0 * 334332;
         return us / 480.0 / 1e6;
     }()},
    {"smpte_25fps_40_ticks", [] { return MakeMidiFile(0, SmpteDivision(25, 40), {Scale(2, 1000)}); }, 2.0},
    {"smpte_2997fps_ignores_tempo",
     [] {
         MidiTrack t;
         t.tempo(0, 1000000).noteOn(0, 0, 60).noteOff(3000, 0, 60);
         return MakeMidiFile(0, SmpteDivision(29, 100), {t});
     },
     3000.0 * 1001.0 / (100.0 * 30000.0)},
    {"rmid_wrapper", [] { return WrapRmid(Format0(Scale(4))); }, 2.0},
    {"rmid_odd_length_with_info_chunk",
     [] {
         std::string smf = Format0(Scale(3));
         smf += '\0';  // odd SMF size: the data chunk gets a pad byte
         std::string rmid = WrapRmid(smf);
         rmid += "LIST" + Bytes({4, 0, 0, 0}) + "INFO";
         return rmid;
     },
     1.5},
    {"missing_end_of_track_ends_at_last_event", [] { return Format0(Scale(3).noEndOfTrack()); }, 1.5},
    {"end_of_track_after_silence_sets_length", [] { return Format0(Scale(1).endOfTrack(960)); }, 1.5},
    {"note_never_released_does_not_extend",
     [] {
         MidiTrack t;
         t.noteOn(0, 0, 60).noteOn(960, 0, 64);  // both notes left sounding
         return Format0(t);
     },
     1.0},
    {"track_length_runs_past_file",
     [] {
         const std::string body = Scale(4).body();
         return MidiHeader(0, 1, Ppqn) + Chunk("MTrk", body, 100000);
     },
     2.0},
    {"truncated_inside_last_event",
     [] {
         const std::string body = Scale(4).noEndOfTrack().body();
         return MidiHeader(0, 1, Ppqn) + Chunk("MTrk", body.substr(0, body.size() - 1), static_cast<std::uint32_t>(body.size()));
     },
     1.5},
    {"unknown_chunk_skipped",
     [] { return MidiHeader(0, 1, Ppqn) + Chunk("Junk", "not a track") + Chunk("MTrk", Scale(2).body()); }, 1.0},
    {"trailing_garbage_byte", [] { return Format0(Scale(2)) + "x"; }, 1.0},
    {"fewer_tracks_than_declared",
     [] { return MidiHeader(1, 3, Ppqn) + Chunk("MTrk", Scale(2).body()); }, 1.0},
    {"non_canonical_delta_times", [] { return Format0(Scale(2).padDeltas(4)); }, 1.0},
    {"stray_system_bytes_skipped",
     [] {
         MidiTrack t;
         t.raw(0, Bytes({0xF1, 0x7F})).raw(0, Bytes({0xF2, 0x7F, 0x7F})).raw(0, Bytes({0xF4})).raw(0, Bytes({0xFE}));
         t.noteOn(0, 0, 60).noteOff(480, 0, 60);
         return Format0(t);
     },
     0.5},
    {"divided_and_escaped_sysex",
     [] {
         MidiTrack t;
         t.sysexPacket(0, 0xF0, {0x41, 0x10, 0x42}).sysexPacket(10, 0xF7, {0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
         t.sysexPacket(0, 0xF7, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
         t.noteOn(0, 0, 60).noteOff(470, 0, 60);
         return Format0(t);
     },
     0.5},
    {"one_data_byte_above_127_plays",
     [] {
         MidiTrack t;
         t.raw(0, Bytes({0x90, 60, 0xE4}));  // velocity 100 with its top bit flipped
         return Format0(t.noteOn(0, 0, 62).noteOff(480, 0, 62));
     },
     0.5},
    {"data_bytes_above_127_in_every_message_play",
     [] {
         MidiTrack t;
         for (int i = 0; i < 8; ++i) t.raw(0, Bytes({0x90, 60, 0xE4}));
         return Format0(t.noteOn(0, 0, 60).noteOff(480, 0, 60));
     },
     0.5},
    {"silence_only", [] { return Format0(MidiTrack().endOfTrack(960)); }, 1.0},

    {"empty_file", [] { return std::string(); }, -1, "empty"},
    {"text_file", [] { return std::string("Hello, world!\n"); }, -1, "Not a MIDI file"},
    {"header_truncated", [] { return std::string("MThd") + Bytes({0, 0, 0, 6, 0, 1}); }, -1, "truncated"},
    {"header_length_too_small", [] { return std::string("MThd") + Bytes({0, 0, 0, 2, 0, 0, 0, 1, 1, 0xE0}); }, -1,
     "header length"},
    {"format_3", [] { return MidiHeader(3, 1, Ppqn) + Chunk("MTrk", Scale(1).body()); }, -1, "format 3"},
    {"division_zero", [] { return MidiHeader(0, 1, 0) + Chunk("MTrk", Scale(1).body()); }, -1, "division"},
    {"smpte_16fps", [] { return MidiHeader(0, 1, SmpteDivision(16, 96)) + Chunk("MTrk", Scale(1).body()); }, -1,
     "SMPTE"},
    {"no_tracks_declared", [] { return MidiHeader(0, 0, Ppqn) + Chunk("MTrk", Scale(1).body()); }, -1, "no tracks"},
    {"no_track_chunk", [] { return MidiHeader(0, 1, Ppqn) + Chunk("mTrk", Scale(1).body()); }, -1, "no MIDI track"},
    {"five_byte_delta_time",
     [] { return Format0(MidiTrack().rawNoDelta(Bytes({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 100}))); }, -1,
     "delta time"},
    {"data_byte_without_status",
     [] { return Format0(MidiTrack().raw(0, Bytes({60, 100}))); }, -1, "without a status"},
    {"absurd_delta_times",
     [] {
         MidiTrack t;
         t.tempo(0, 0xFFFFFF);
         for (int i = 0; i < 4; ++i) t.noteOn(0x0FFFFFFF, 0, 60);
         return Format0(t);
     },
     -1, "not plausible"},
    {"riff_but_not_rmid", [] { return std::string("RIFF") + Bytes({4, 0, 0, 0}) + "WAVE"; }, -1, "not an RMID"},
    {"rmid_without_data_chunk",
     [] { return std::string("RIFF") + Bytes({12, 0, 0, 0}) + "RMID" + "LIST" + Bytes({0, 0, 0, 0}); }, -1,
     "no MIDI data"},
};

class LengthTable : public MidiSourceTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthTable, ParsesToExpectedLength) {
    const LengthCase& c = GetParam();
    const std::string bytes = c.make();
    const MidiParseResult parsed = ParseMidi(bytes);
    if (c.seconds < 0) {
        ASSERT_FALSE(parsed.song) << "refusal expected";
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.code, AudioError::FileFormat);
    } else {
        ASSERT_TRUE(parsed.song) << parsed.error;
        EXPECT_NEAR(parsed.song->LengthSeconds(), c.seconds, 1e-9);
    }

    // The same through an information reader (the conversion list's view).
    TMIDIReader info(write(std::string(c.name) + ".mid", bytes), TMIDIReader::ForInfo{});
    if (c.seconds <= 0) {
        EXPECT_FALSE(info.Opened());
        EXPECT_EQ(info.GetDuration(), 0);
        EXPECT_FALSE(info.ErrorText().empty());
    } else {
        ASSERT_TRUE(info.Opened()) << info.ErrorText();
        EXPECT_EQ(info.GetLength(), static_cast<std::int64_t>(std::floor(c.seconds * 44100 + 1e-9)) * 8);
        EXPECT_EQ(info.GetDuration(), static_cast<int>(c.seconds));
        EXPECT_EQ(info.GetChannels(), 0);  // format fields stay 0 without a render stream
        EXPECT_EQ(info.GetSampleRate(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Midi, LengthTable, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiSourceTest, NothingToPlayIsRefused) {
    // A valid file whose every event is at time 0 has no length: nothing to convert.
    const std::string path = write("zero.mid", Format0(MidiTrack().program(0, 0, 1)));
    TMIDIReader info(path, TMIDIReader::ForInfo{});
    EXPECT_FALSE(info.Opened());
    EXPECT_NE(info.ErrorText().find("nothing to play"), std::string::npos);
    TMIDIReader render(path, 44100, true);
    EXPECT_FALSE(render.Opened());
}

TEST_F(MidiSourceTest, MissingAndUnreadableFilesAreRefused) {
    TMIDIReader missing(dir_.file("nope.mid"), TMIDIReader::ForInfo{});
    EXPECT_FALSE(missing.Opened());
    EXPECT_NE(missing.ErrorText().find("Cannot open"), std::string::npos);
    EXPECT_EQ(AudioErrorCode(), static_cast<int>(AudioError::FileOpen));

    TMIDIReader folder(dir_.path().string(), 44100, true);  // a folder is no MIDI file
    EXPECT_FALSE(folder.Opened());
}

TEST_F(MidiSourceTest, KeepsTrackNamesAndLyrics) {
    MidiTrack words;
    words.trackName(0, "Words").lyric(480, "Hel").lyric(240, "lo");
    MidiParseResult song = ParseMidi(MakeMidiFile(1, Ppqn, {Scale(2), words}));
    ASSERT_TRUE(song.song);
    EXPECT_EQ(song.song->trackNames, (std::vector<std::string>{"", "Words"}));
    ASSERT_EQ(song.song->lyrics.size(), 2u);
    EXPECT_EQ(song.song->lyrics[1].text, "lo");
    EXPECT_EQ(song.song->lyrics[1].time, 720LL * 500000);  // tick 720 at 120 bpm

    // Karaoke files carry their words as text events behind "@" tags.
    MidiTrack kar;
    kar.text(0, "@KMIDI KARAOKE FILE").text(0, "@TSong").text(480, "\\La").text(240, "la");
    song = ParseMidi(MakeMidiFile(1, Ppqn, {Scale(2), kar}));
    ASSERT_TRUE(song.song);
    EXPECT_TRUE(song.song->karaoke);
    ASSERT_EQ(song.song->lyrics.size(), 2u);
    EXPECT_EQ(song.song->lyrics[0].text, "\\La");
}

TEST_F(MidiSourceTest, PortMetaEventMovesChannels) {
    MidiTrack a, b;
    a.noteOn(0, 9, 36).noteOff(480, 9, 36);
    b.port(0, 1).noteOn(0, 9, 36).noteOff(480, 9, 36);
    MidiParseResult song = ParseMidi(MakeMidiFile(1, Ppqn, {a, b}));
    ASSERT_TRUE(song.song);
    std::vector<int> channels;
    for (const auto& e : song.song->events) channels.push_back(e.channel());
    EXPECT_EQ(channels, (std::vector<int>{9, 25, 9, 25}));
}

}  // namespace
}  // namespace quavrel::test

namespace quavrel::test {
namespace {

// Cuts and random damage of a file with every kind of event: the reader either refuses
// it or yields a consistent song, and never reads outside its input (AddressSanitizer
// watches the exact-size copies).
TEST(SmfReaderRobustness, CutAndDamagedFilesStayInBounds) {
    MidiTrack a, b;
    a.trackName(0, "Lead").tempo(0, 400000).program(0, 0, 5).control(0, 0, 7, 100).pitchBend(0, 0, 9000);
    a.noteOn(10, 0, 60).sysex(5, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41}).noteOff(400, 0, 60);
    a.tempo(0, 700000).lyric(3, "la").noteOn(0, 0, 62).channelPressure(20, 0, 50).noteOff(300, 0, 62);
    b.port(0, 1).sysexPacket(0, 0xF0, {0x7E, 0x7F}).sysexPacket(4, 0xF7, {0x09, 0x01, 0xF7});
    b.noteOn(0, 9, 36).raw(1, "\xF8").noteOff(100, 9, 36).padDeltas(3);
    const std::string good = MakeMidiFile(1, 96, {a, b}, true);

    auto check = [](const std::string& bytes) {
        const std::vector<char> exact(bytes.begin(), bytes.end());  // no slack after the data
        const MidiParseResult r = ParseMidi(std::string_view(exact.data(), exact.size()));
        if (!r.song) {
            EXPECT_FALSE(r.error.empty());
            return;
        }
        const MidiSong& s = *r.song;
        std::int64_t last = 0;
        for (const auto& e : s.events) {
            EXPECT_GE(e.time, last);
            EXPECT_LE(e.time, s.endTime);
            last = e.time;
            if (e.isSysEx()) {
                ASSERT_LT(e.sysex, s.sysex.size());
                EXPECT_LE(std::size_t{s.sysex[e.sysex].offset} + s.SysExLength(e), s.sysexData.size());
            }
        }
        EXPECT_LE(s.LengthSeconds(), static_cast<double>(MaxSongSeconds));
    };
    for (std::size_t n = 0; n <= good.size(); ++n) check(good.substr(0, n));
    std::uint32_t seed = 12345;
    auto rnd = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 3000; ++i) {
        std::string bad = good;
        for (int k = 0, hits = 1 + static_cast<int>(rnd() % 4); k < hits; ++k)
            bad[rnd() % bad.size()] = static_cast<char>(rnd() >> 24);
        check(bad);
    }
}

}  // namespace
}  // namespace quavrel::test
