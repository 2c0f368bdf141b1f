// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/song_changes.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/rehearsal/click_track.h"
#include "engine/rehearsal/song_range.h"
#include "platform/synth/drum_channels.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

constexpr int Keys = 128;
constexpr int NotMoved = 0x7FFF;  // a key with no sounding note: follow the channel's rule

void ScaleTimes(MidiSong& song, SongLoop& loop, std::int64_t timesBy, std::int64_t unitsBy) {
    for (MidiEvent& e : song.events) e.time *= timesBy;
    for (TimedText& t : song.lyrics) t.time *= timesBy;
    for (LoopMark& m : song.loopMarks) m.time *= timesBy;
    for (Beat& b : song.beats) b.time *= timesBy;
    song.endTime *= timesBy;
    song.writtenEndTime *= timesBy;
    if (song.fadeFrom >= 0) song.fadeFrom *= timesBy;
    song.timeUnitsPerSecond *= unitsBy;
    loop.start *= timesBy;
    loop.end *= timesBy;
}

// Moves the keys of note and key-pressure messages on the channels that are not drums at
// the time. A note-off (and pressure) follows the shift its note-on got, so that a channel
// that turns into a drum channel while a note sounds still releases it.
int Transpose(MidiSong& song, int semitones) {
    DrumChannels drums;
    std::array<std::array<std::int16_t, Keys>, SynthMidiChannels> shiftOf{};
    for (auto& keys : shiftOf) keys.fill(NotMoved);
    int dropped = 0;
    std::vector<MidiEvent> kept;
    kept.reserve(song.events.size());
    for (const MidiEvent& e : song.events) {
        drums.follow(song, e);
        const int kind = e.status & 0xF0;
        const int c = e.channel();
        if (e.isSysEx() || (kind != 0x80 && kind != 0x90 && kind != 0xA0) || c < 0 || c >= SynthMidiChannels) {
            kept.push_back(e);
            continue;
        }
        auto& shift = shiftOf[static_cast<std::size_t>(c)][e.data1 & 0x7F];
        const bool on = kind == 0x90 && e.data2 != 0;
        int by = shift;
        if (on || by == NotMoved) by = drums.isDrum(c) ? 0 : semitones;
        if (on) shift = static_cast<std::int16_t>(by);
        else if (kind != 0xA0) shift = NotMoved;
        const int key = e.data1 + by;
        if (key < 0 || key >= Keys) {
            if (on) ++dropped;
            continue;
        }
        MidiEvent moved = e;
        moved.data1 = static_cast<std::uint8_t>(key);
        kept.push_back(moved);
    }
    song.events = std::move(kept);
    return dropped;
}

// The part of `song` from `from` to `to` (either may be the start or the end), or why there
// is none; `song` is left as it was then.
std::string CutRange(MidiSong& song, SongLoop& loop, const SongPosition& from, const SongPosition& to) {
    const auto start = from.given() ? TimeOf(song, from) : std::optional<std::int64_t>(0);
    const auto end = to.given() ? TimeOf(song, to, true) : std::optional<std::int64_t>(song.endTime);
    if (!start) return "the piece has no " + DescribeSongPosition(from);
    if (!end) return "the piece has no " + DescribeSongPosition(to);
    const std::int64_t stop = std::min(*end, song.endTime);  // a time past the end ends there
    if (*start >= stop)
        return "the range from " + (from.given() ? DescribeSongPosition(from) : "the start") + " to " +
               (to.given() ? DescribeSongPosition(to) : "the end") + " holds nothing of the piece";
    CutToRange(song, loop, *start, stop);
    return {};
}

}  // namespace

ChangedSong ApplySongChanges(std::shared_ptr<const MidiSong> song, const SongLoop& loop, const SongChanges& changes) {
    if (!song || !changes.any()) return {std::move(song), loop, 0, {}};
    auto changed = std::make_shared<MidiSong>(*song);
    ChangedSong result{nullptr, loop, 0, {}};
    if (changes.from.given() || changes.to.given()) {
        if (std::string why = CutRange(*changed, result.loop, changes.from, changes.to); !why.empty())
            return {std::move(song), loop, 0, std::move(why)};
    }
    if (changes.tempoPercent != 100) {
        // Seconds scale by 100/p: times times 100, the unit times p.
        const std::int64_t common = std::gcd<std::int64_t, std::int64_t>(100, changes.tempoPercent);
        ScaleTimes(*changed, result.loop, 100 / common, changes.tempoPercent / common);
    }
    if (std::string why = AddClicks(*changed, result.loop, changes.countInBars, changes.click); !why.empty())
        return {std::move(song), loop, 0, "Cannot click: " + why};
    if (changes.transpose != 0) result.droppedNotes = Transpose(*changed, changes.transpose);
    result.song = std::move(changed);
    return result;
}

std::string DescribeSongChanges(const SongChanges& changes) {
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (changes.tempoPercent != 100) add("tempo " + std::to_string(changes.tempoPercent) + " %");
    if (changes.transpose != 0)
        add(std::string("transposed ") + (changes.transpose > 0 ? "+" : "") + std::to_string(changes.transpose) +
            " semitones");
    if (changes.from.given()) add("from " + DescribeSongPosition(changes.from));
    if (changes.to.given()) add("to " + DescribeSongPosition(changes.to));
    if (changes.countInBars > 0) add(std::to_string(changes.countInBars) + " bars counted in");
    if (changes.click) add("with a click");
    return text;
}

std::string DroppedNotesText(int dropped) {
    if (dropped <= 0) return {};
    return std::to_string(dropped) + (dropped == 1 ? " note" : " notes") +
           " moved outside the MIDI range by the transposition " + (dropped == 1 ? "was" : "were") + " left out";
}

}  // namespace quavrel
