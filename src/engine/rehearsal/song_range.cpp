// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/song_range.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

bool IsNoteOn(const MidiEvent& e) { return !e.isSysEx() && (e.status & 0xF0) == 0x90 && e.data2 != 0; }
bool IsNoteOff(const MidiEvent& e) {
    return !e.isSysEx() && ((e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data2 == 0));
}
std::pair<int, int> KeyOf(const MidiEvent& e) { return {e.channel(), e.data1}; }

template <typename Timed>
void KeepInside(std::vector<Timed>& items, std::int64_t start, std::int64_t end) {
    std::vector<Timed> kept;
    for (Timed item : items)
        if (item.time >= start && item.time < end) {
            item.time -= start;
            kept.push_back(std::move(item));
        }
    items = std::move(kept);
}

}  // namespace

void CutToRange(MidiSong& song, SongLoop& loop, std::int64_t start, std::int64_t end) {
    std::vector<MidiEvent> chased, struck, inside;
    std::map<std::pair<int, int>, std::pair<std::size_t, MidiEvent>> sounding;  // by channel and key: the note-on
    std::size_t i = 0;
    for (; i < song.events.size() && song.events[i].time < start; ++i) {
        MidiEvent e = song.events[i];
        if (IsNoteOn(e)) {
            sounding[KeyOf(e)] = {i, e};
        } else if (IsNoteOff(e)) {
            sounding.erase(KeyOf(e));
        } else if ((e.status & 0xF0) != 0xA0) {  // a key's pressure means nothing once chased
            e.time = 0;
            chased.push_back(e);
        }
    }
    // A note released at the start itself is over there (whatever comes before its release
    // at that time): it is not struck again.
    std::vector<bool> released(song.events.size(), false);
    for (std::size_t j = i; j < song.events.size() && song.events[j].time == start; ++j)
        if (IsNoteOff(song.events[j]) && sounding.erase(KeyOf(song.events[j])) != 0) released[j] = true;
    // Struck in the order they were.
    std::vector<std::pair<std::size_t, MidiEvent>> order;
    for (auto& [key, note] : sounding) order.push_back(note);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, note] : order) {
        note.time = 0;
        struck.push_back(note);
    }
    std::map<std::pair<int, int>, int> open;  // keys sounding inside the range
    for (const MidiEvent& n : struck) ++open[KeyOf(n)];
    for (; i < song.events.size() && song.events[i].time < end; ++i) {
        if (released[i]) continue;
        MidiEvent e = song.events[i];
        if (IsNoteOn(e)) ++open[KeyOf(e)];
        else if (IsNoteOff(e)) open[KeyOf(e)] = 0;
        e.time -= start;
        inside.push_back(e);
    }
    // The notes still sounding at the end are released there.
    for (; i < song.events.size(); ++i) {
        MidiEvent e = song.events[i];
        if (!IsNoteOff(e)) continue;
        auto at = open.find(KeyOf(e));
        if (at == open.end() || at->second == 0) continue;
        at->second = 0;
        e.time = end - start;
        inside.push_back(e);
    }
    song.events = std::move(chased);
    song.events.insert(song.events.end(), struck.begin(), struck.end());
    song.events.insert(song.events.end(), inside.begin(), inside.end());
    KeepInside(song.lyrics, start, end);
    KeepInside(song.loopMarks, start, end);
    std::vector<Beat> beats;
    for (Beat b : song.beats)
        if (b.time >= start && b.time <= end) {
            b.time -= start;
            beats.push_back(b);
        }
    song.beats = std::move(beats);
    song.endTime = song.writtenEndTime = end - start;
    if (loop.found && loop.start >= start && loop.end <= end) {
        loop.start -= start;
        loop.end -= start;
    } else {
        loop.found = false;
    }
}

}  // namespace quavrel
