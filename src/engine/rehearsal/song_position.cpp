// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/song_position.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/synth/midi_song.h"

namespace quavrel {

std::optional<SongPosition> ParseSongPosition(const std::string& text) {
    if (text.empty()) return SongPosition{};
    SongPosition p;
    if (text.rfind("bar:", 0) == 0) {
        const char* first = text.data() + 4;
        const char* last = text.data() + text.size();
        const auto [end, ec] = std::from_chars(first, last, p.bar);
        if (ec != std::errc() || end != last || p.bar < 1) return std::nullopt;
        p.kind = SongPosition::Kind::Bar;
        return p;
    }
    // Seconds: digits with an optional fraction, no sign, no exponent.
    if (text.find_first_not_of("0123456789.") != std::string::npos || text.find('.') != text.rfind('.') ||
        text == ".")
        return std::nullopt;
    p.seconds = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(p.seconds) || p.seconds > 24 * 3600.0) return std::nullopt;
    p.kind = SongPosition::Kind::Seconds;
    return p;
}

std::string DescribeSongPosition(const SongPosition& position) {
    if (position.kind == SongPosition::Kind::Bar) return "bar " + std::to_string(position.bar);
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", position.seconds);
    return text;
}

std::optional<std::int64_t> TimeOf(const MidiSong& song, const SongPosition& position, bool endOfBar) {
    if (position.kind == SongPosition::Kind::Seconds)
        return static_cast<std::int64_t>(std::llround(position.seconds * static_cast<double>(song.timeUnitsPerSecond)));
    // The grid ends with the first beat after the piece: a bar that starts there is none of it.
    const auto barStart = [&](int bar) -> std::optional<std::int64_t> {
        for (const Beat& beat : song.beats)
            if (beat.bar == bar && beat.beat == 0) return beat.time;
        return std::nullopt;
    };
    const auto start = barStart(position.bar);
    if (!start || *start >= song.endTime) return std::nullopt;
    if (!endOfBar) return start;
    // The end of the last bar is the end of the piece.
    return std::min(barStart(position.bar + 1).value_or(song.endTime), song.endTime);
}

}  // namespace quavrel
