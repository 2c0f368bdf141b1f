// SPDX-License-Identifier: GPL-3.0-or-later
// The tag values a MIDI file yields: title rules, text decoding, copyright, RIFF INFO of
// RMID files and karaoke lyrics with their times.
#include "platform/synth/song_tags.h"

#include <gtest/gtest.h>

#include "platform/synth/midi_song.h"
#include "platform/synth/midi_text.h"
#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"
#include "tag_fixtures.h"

namespace quavrel {
namespace {

using test::MidiTrack;

SongTags Describe(const std::string& bytes, const std::string& path = "/music/My Song.mid") {
    const MidiParseResult parsed = ParseMidi(bytes);
    EXPECT_TRUE(parsed.song) << parsed.error;
    return parsed.song ? DescribeSong(*parsed.song, path) : SongTags{};
}

struct TitleCase {
    const char* name;
    int format;
    std::vector<std::string> trackNames;  // "" leaves the track without a name event
    std::string riffTitle;                // INAM of an RMID wrapper, "" for a plain file
    std::string expected;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class Title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Title, FollowsTheNamingRules) {
    const TitleCase& c = GetParam();
    std::vector<MidiTrack> tracks;
    for (const std::string& name : c.trackNames) {
        MidiTrack t;
        if (!name.empty()) t.trackName(0, name);
        t.noteOn(0, 0, 60).noteOff(480, 0, 60);
        tracks.push_back(t);
    }
    const std::string smf = test::MakeMidiFile(c.format, 480, tracks);
    const std::string bytes = c.riffTitle.empty() ? smf : test::RmidWithInfo(smf, {{"INAM", c.riffTitle}});
    EXPECT_EQ(Describe(bytes).title, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Title,
    ::testing::Values(
        TitleCase{"NamedAndTrimmed", 1, {"  Moonlight Sonata \t", "Piano"}, "", "Moonlight Sonata"},
        TitleCase{"Format0ItsOnlyTrack", 0, {"Etude"}, "", "Etude"},
        TitleCase{"Format2FirstPattern", 2, {"Pattern A", "Pattern B"}, "", "Pattern A"},
        TitleCase{"NoNameGivesFileName", 1, {"", "Lead"}, "", "My Song"},
        TitleCase{"OnlyBlanksGiveFileName", 0, {"   "}, "", "My Song"},
        TitleCase{"Untitled", 0, {"untitled"}, "", "My Song"},
        TitleCase{"Track1", 1, {"Track 1", "Track 2"}, "", "My Song"},
        TitleCase{"Untitled3", 0, {"Untitled 3"}, "", "My Song"},
        TitleCase{"SequenceAnyCase", 0, {"SEQUENCE"}, "", "My Song"},
        TitleCase{"GenericWordInsideARealTitle", 0, {"Tracks of My Tears"}, "", "Tracks of My Tears"},
        TitleCase{"RmidInamWins", 0, {"Stream Name"}, "Riff Title", "Riff Title"},
        TitleCase{"RmidInamWinsOverGeneric", 0, {"untitled"}, "Riff Title", "Riff Title"},
        TitleCase{"Windows1252Name", 0, {"Caf\xe9 \x93Noir\x94"}, "", "Caf\xc3\xa9 \xe2\x80\x9cNoir\xe2\x80\x9d"},
        TitleCase{"Utf8NameKept", 0, {"Caf\xc3\xa9 \xe6\x9c\x88"}, "", "Caf\xc3\xa9 \xe6\x9c\x88"},
        TitleCase{"ControlCharactersDropped", 0, {"A\x01" "B\x1f\x7f" "C"}, "", "ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiText, Utf8IsStrictElseWindows1252) {
    struct Row {
        std::string raw, expected;
    };
    const Row rows[] = {
        {"plain", "plain"},
        {"\xc3\xa9", "\xc3\xa9"},                 // valid UTF-8 stays
        {"\xc3", "\xc3\x83"},                     // cut-off sequence: read as 1252 (U+00C3)
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},         // overlong form is not UTF-8
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},  // a surrogate is not UTF-8 either
        {"\x80\x81\x9f", "\xe2\x82\xac\xc5\xb8"},  // euro sign; 0x81 is undefined and dropped
        {"a\tb", "a b"},
    };
    for (const Row& r : rows) EXPECT_EQ(DecodeMidiText(r.raw), r.expected) << r.raw;
    EXPECT_EQ(DecodeMidiText("a\r\nb\rc\nd", LineBreaks::Keep), "a\nb\nc\nd");
    EXPECT_EQ(DecodeMidiText("a\r\nb", LineBreaks::Drop), "ab");
}

// Shift-JIS where the bytes are clearly Japanese, Windows-1252 where they only happen to
// form Shift-JIS byte pairs between Latin letters; the setting names one encoding.
TEST(MidiText, ShiftJisWhereItLooksJapaneseAndTheSettingDecidesTheRest) {
    struct Row {
        const char* what;
        std::string raw;
        TextEncoding encoding;
        std::string expected;
    };
    const Row rows[] = {
        {"kanji", "\x93\x8c\x8b\x9e\x89\xb9\x93\xaa", TextEncoding::Auto, "\xe6\x9d\xb1\xe4\xba\xac\xe9\x9f\xb3\xe9\xa0\xad"},
        {"kana and ASCII", "Song \x82\xb3\x82\xad\x82\xe7", TextEncoding::Auto, "Song \xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89"},
        {"katakana with a letter as trail byte", "\x83\x41\x83\x43", TextEncoding::Auto, "\xe3\x82\xa2\xe3\x82\xa4"},
        {"accent between letters", "Cl\xe9ment", TextEncoding::Auto, "Cl\xc3\xa9ment"},
        {"curly apostrophe", "Don\x92t stop", TextEncoding::Auto, "Don\xe2\x80\x99t stop"},
        {"two accents between letters", "H\xe9l\xe8ne", TextEncoding::Auto, "H\xc3\xa9l\xc3\xa8ne"},
        {"half-width katakana alone stay 1252", "\xb1\xb2\xb3", TextEncoding::Auto, "\xc2\xb1\xc2\xb2\xc2\xb3"},
        {"half-width katakana by the setting", "\xb1\xb2\xb3", TextEncoding::ShiftJis, "\xef\xbd\xb1\xef\xbd\xb2\xef\xbd\xb3"},
        {"1252 by the setting", "\x93\x8c\x8b\x9e", TextEncoding::Windows1252, "\xe2\x80\x9c\xc5\x92\xe2\x80\xb9\xc5\xbe"},
        {"1252 by the setting reads UTF-8 bytes too", "\xc3\xa9", TextEncoding::Windows1252, "\xc3\x83\xc2\xa9"},
        {"UTF-8 by the setting", "\xc3\xa9", TextEncoding::Utf8, "\xc3\xa9"},
        {"not UTF-8 though named falls back", "\x93\x8c\x8b\x9e", TextEncoding::Utf8, "\xe6\x9d\xb1\xe4\xba\xac"},
        {"not Shift-JIS though named falls back", "Caf\xe9", TextEncoding::ShiftJis, "Caf\xc3\xa9"},
    };
    for (const Row& r : rows) EXPECT_EQ(DecodeMidiText(r.raw, LineBreaks::Drop, r.encoding), r.expected) << r.what;
}

// The bundled karaoke file has lyric events without line marks and text events with
// them: the text events make the lines.
TEST(SongTags, KaraokeFileWithLyricAndTextEventsKeepsItsLines) {
    const std::string path = std::string(QUAVREL_SOURCE_DIR) + "/examples/little_star.kar";
    const SongTags tags = Describe(test::ReadFileBytes(path), path);
    const std::string firstVerse =
        "Twinkle, twinkle, little star,\nHow I wonder what you are!\nUp above the world so high,\n"
        "Like a diamond in the sky.\n\n";
    EXPECT_EQ(tags.lyrics.substr(0, firstVerse.size()), firstVerse);
    EXPECT_EQ(tags.title, "Twinkle Twinkle Little Star");
}

TEST(SongTags, CopyrightIsTheFirstThatIsNotBlank) {
    MidiTrack first, second;
    first.meta(0, 0x02, "   ").noteOn(0, 0, 60).noteOff(480, 0, 60);
    second.meta(0, 0x02, " (C) 1999 Someone ").meta(0, 0x02, "(C) later").noteOn(0, 0, 62).noteOff(480, 0, 62);
    EXPECT_EQ(Describe(test::MakeMidiFile(1, 480, {first, second})).copyright, "(C) 1999 Someone");
}

TEST(SongTags, RiffInfoWinsOverTheMidiStream) {
    MidiTrack t;
    t.trackName(0, "Stream").meta(0, 0x02, "Stream copyright").noteOn(0, 0, 60).noteOff(480, 0, 60);
    const std::string rmid = test::RmidWithInfo(test::MakeMidiFile(0, 480, {t}),
                                                {{"INAM", "Name"}, {"IART", "Artist"}, {"ICOP", "Riff \xa9 2001"},
                                                 {"ICMT", "Remark"}, {"ICRD", "2001"}, {"IGNR", "Classical"}});
    const SongTags tags = Describe(rmid, "/music/a.rmi");
    EXPECT_EQ(tags.title, "Name");
    EXPECT_EQ(tags.artist, "Artist");
    EXPECT_EQ(tags.copyright, "Riff \xc2\xa9 2001");
    EXPECT_EQ(tags.comment, "Remark");
    EXPECT_EQ(tags.date, "2001");
    EXPECT_EQ(tags.genre, "Classical");
}

TEST(SongTags, KaraokeHeadersAndLinesWithTheirTimes) {
    const SongTags tags = Describe(test::KaraokeSong(), "/music/twinkle.kar");
    EXPECT_EQ(tags.title, "Twinkle Twinkle");
    EXPECT_EQ(tags.artist, "Traditional");
    EXPECT_TRUE(tags.comment.empty());
    EXPECT_EQ(Describe(test::KaraokeSong(true)).comment, "Sung slowly");
    EXPECT_EQ(tags.lyrics, test::KaraokeLyricsText);
    const std::vector<std::pair<std::int64_t, std::string>> expected = test::KaraokeTimedLyrics();
    ASSERT_EQ(tags.timedLyrics.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tags.timedLyrics[i].ms, expected[i].first) << i;
        EXPECT_EQ(tags.timedLyrics[i].text, expected[i].second) << i;
    }
}

// The .kar headers read as such, in text events or as the first track's name: @T title
// lines (the marker never in the title), @L language, @I information, @K and @V neither
// title nor lyrics.
struct KaraokeCase {
    const char* name;
    std::string firstTrackName;              // "" for none
    std::vector<std::string> headers;        // text events before the words
    std::string title, artist, language, comment;
};

void PrintTo(const KaraokeCase& c, std::ostream* os) { *os << c.name; }

class KaraokeHeaders : public ::testing::TestWithParam<KaraokeCase> {};

TEST_P(KaraokeHeaders, AreReadAsTheirConventionSays) {
    const KaraokeCase& c = GetParam();
    MidiTrack head, words;
    if (!c.firstTrackName.empty()) head.trackName(0, c.firstTrackName);
    head.tempo(0, 500000);
    for (const std::string& h : c.headers) words.text(0, h);
    words.text(0, "\\Twin").text(240, "kle").noteOn(0, 0, 60).noteOff(480, 0, 60);
    const SongTags tags = Describe(test::MakeMidiFile(1, 480, {head, words}), "/music/file.kar");
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.language, c.language);
    EXPECT_EQ(tags.comment, c.comment);
    EXPECT_EQ(tags.lyrics, "Twinkle\n");  // no header among the words
}

INSTANTIATE_TEST_SUITE_P(
    Files, KaraokeHeaders,
    ::testing::Values(
        KaraokeCase{"title_marker_in_the_track_name", "@TTwinkle, Twinkle, Little Star", {"@KMIDI KARAOKE FILE"},
                    "Twinkle, Twinkle, Little Star", "", "", ""},
        KaraokeCase{"file_type_as_the_track_name", "@KMIDI KARAOKE FILE", {"@TTwinkle", "@TTraditional"}, "Twinkle",
                    "Traditional", "", ""},
        KaraokeCase{"every_header",
                    "",
                    {"@KMIDI KARAOKE FILE", "@V0100", "@IFirst line", "@ISecond line", "@LENGL", "@TTwinkle",
                     "@TTraditional", "@WNo warranty"},
                    "Twinkle", "Traditional", "eng", "First line\nSecond line"},
        KaraokeCase{"language_in_its_own_name", "", {"@KMIDI KARAOKE FILE", "@LDEUT", "@TStille Nacht"},
                    "Stille Nacht", "", "deu", ""},
        KaraokeCase{"language_not_known_here", "", {"@KMIDI KARAOKE FILE", "@LKlingon", "@TQapla"}, "Qapla", "",
                    "Klingon", ""},
        KaraokeCase{"at_sign_of_no_header_is_a_title", "@Home", {"@KMIDI KARAOKE FILE"}, "@Home", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SongTags, LyricEventsEndLinesAtLineBreaks) {
    MidiTrack t;
    t.trackName(0, "Song").lyric(0, "Hel").lyric(240, "lo \r").lyric(240, "world").noteOn(0, 0, 60).noteOff(480, 0, 60);
    const SongTags tags = Describe(test::MakeMidiFile(0, 480, {t}));
    EXPECT_EQ(tags.lyrics, "Hello\nworld\n");
    ASSERT_EQ(tags.timedLyrics.size(), 3u);
    EXPECT_EQ(tags.timedLyrics[2].ms, 500);
}

TEST(SongTags, AFileWithoutTextGivesOnlyItsName) {
    MidiTrack t;
    t.noteOn(0, 0, 60).noteOff(480, 0, 60);
    const SongTags tags = Describe(test::MakeMidiFile(0, 480, {t}), "/music/dir.with.dots/Piece no. 3.mid");
    EXPECT_EQ(tags.title, "Piece no. 3");
    EXPECT_TRUE(tags.artist.empty() && tags.copyright.empty() && tags.comment.empty() && tags.lyrics.empty());
    EXPECT_TRUE(tags.timedLyrics.empty());
}

TEST(SongTags, BrokenRiffInfoIsReadOnlyAsFarAsItGoes) {
    MidiTrack t;
    t.trackName(0, "Stream").noteOn(0, 0, 60).noteOff(480, 0, 60);
    std::string rmid = test::RmidWithInfo(test::MakeMidiFile(0, 480, {t}), {{"INAM", "Riff Title"}});
    // An INFO chunk claiming far more bytes than the file holds, cut in its middle.
    const auto info = rmid.find("INAM");
    rmid[info + 4] = '\xff';
    rmid[info + 5] = '\xff';
    rmid.resize(info + 10);
    const SongTags tags = Describe(rmid);
    EXPECT_EQ(tags.title, "Ri");
}

}  // namespace
}  // namespace quavrel
