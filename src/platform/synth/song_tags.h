// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tag values of one MIDI file, in UTF-8, from what the parser collected: title,
// artist, copyright, comment, date, genre and the lyrics (plain and with their times).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/synth/midi_text.h"

namespace quavrel {

struct MidiSong;

struct TimedLyric {
    std::int64_t ms = 0;  // from the start of the piece
    std::string text;     // a syllable or word; "\n" first when it starts a new line
};

struct SongTags {
    std::string title;
    std::string artist;
    std::string copyright;
    std::string comment;
    std::string date;
    std::string genre;
    std::string album;                 // an RMID file's IPRD
    std::string language;              // a karaoke file's "@L": an ISO 639-2 code where known
    std::string picture;               // an RMID file's IPIC: the bytes of its cover picture
    std::string lyrics;                // plain text, lines ended by "\n"
    std::vector<TimedLyric> timedLyrics;
};

// Title: the first track's name, unless it is blank or generic (a name "@T..." is a karaoke
// title line: the marker is no part of the title; a name that is another karaoke header,
// "@K...", "@I...", is none); then a karaoke file's "@T" title; then the file name of `path`
// without its extension. The RIFF INFO of an RMID file wins over everything the MIDI
// stream says. Texts are read in `encoding`.
SongTags DescribeSong(const MidiSong& song, const std::string& path, TextEncoding encoding = TextEncoding::Auto);

// Names that tools put where nobody typed a title: "untitled", "Track 1", "Untitled 3",
// "Sequence"..., in any letter case. `name` is trimmed.
bool IsGenericTitle(std::string_view name);

}  // namespace quavrel
