// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A place in a piece as a user names it: the start of a bar ("bar:17") or a time in seconds
// ("42.5"), and where it lies in a parsed song.
#include <cstdint>
#include <optional>
#include <string>

namespace quavrel {

struct MidiSong;

struct SongPosition {
    enum class Kind { None, Bar, Seconds } kind = Kind::None;
    int bar = 0;
    double seconds = 0.0;

    bool given() const { return kind != Kind::None; }
    bool operator==(const SongPosition&) const = default;
};

// "bar:17", "17.25" (seconds) or "" (none); nothing when the text is neither.
std::optional<SongPosition> ParseSongPosition(const std::string& text);
// "bar 17", "42.500 s".
std::string DescribeSongPosition(const SongPosition& position);

// The time (in the song's units) where `position` lies: the first beat of the bar, or the
// time; `endOfBar` takes the end of the bar (the start of the next) instead. Nothing when
// the piece has no such bar.
std::optional<std::int64_t> TimeOf(const MidiSong& song, const SongPosition& position, bool endOfBar = false);

}  // namespace quavrel
