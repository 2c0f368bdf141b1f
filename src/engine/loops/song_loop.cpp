// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loops/song_loop.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

constexpr int ControlRpgLoopStart = 111;
constexpr int ControlEmidiLoopStart = 116;
constexpr int ControlEmidiLoopEnd = 117;

std::string Seconds(std::int64_t time, const MidiSong& song) {
    // Whatever the process locale says: a point before the decimals.
    std::array<char, 32> buf{};
    const double seconds = static_cast<double>(time) / static_cast<double>(song.timeUnitsPerSecond);
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), seconds, std::chars_format::fixed, 3).ptr;
    return std::string(buf.data(), end) + " s";
}

// The distinct times at which controller `number` is set, on any channel.
std::vector<std::int64_t> ControllerTimes(const MidiSong& song, int number) {
    std::vector<std::int64_t> times;
    for (const MidiEvent& e : song.events)
        if ((e.status & 0xF0) == 0xB0 && e.data1 == number && (times.empty() || times.back() != e.time))
            times.push_back(e.time);
    return times;
}

// The first complete loop among `marks` (in time order; marks of one kind at one time
// count once): a start directly followed by an end. Every other mark is noted as ignored.
std::optional<std::pair<std::int64_t, std::int64_t>> FirstComplete(std::vector<LoopMark> marks,
                                                                   const std::string& what, const MidiSong& song,
                                                                   std::vector<std::string>& notes) {
    marks.erase(std::unique(marks.begin(), marks.end(),
                            [](const LoopMark& a, const LoopMark& b) { return a.time == b.time && a.start == b.start; }),
                marks.end());
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i + 1 < marks.size() && !chosen; ++i)
        if (marks[i].start && !marks[i + 1].start && marks[i + 1].time > marks[i].time) chosen = i;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (chosen && (i == *chosen || i == *chosen + 1)) continue;
        const bool nested = marks[i].start ? (i + 1 < marks.size() && marks[i + 1].start)
                                           : (i > 0 && !marks[i - 1].start);
        notes.push_back(what + (marks[i].start ? " loop start" : " loop end") + " at " + Seconds(marks[i].time, song) +
                        " ignored (" + (chosen && i > *chosen ? "after the loop" : nested ? "nested" : "no partner") +
                        ")");
    }
    if (!chosen) return std::nullopt;
    return std::make_pair(marks[*chosen].time, marks[*chosen + 1].time);
}

// The times of `number`, or nothing when the controller is used for something else.
std::optional<std::int64_t> SingleTime(const MidiSong& song, int number, std::vector<std::string>& notes) {
    const auto times = ControllerTimes(song, number);
    if (times.empty()) return std::nullopt;
    if (times.size() > 1) {
        notes.push_back("controller " + std::to_string(number) + " is set at " + std::to_string(times.size()) +
                        " different times: used for something else, not a loop mark");
        return std::nullopt;
    }
    return times.front();
}

}  // namespace

SongLoop FindLoop(const MidiSong& song) {
    SongLoop loop;
    auto take = [&](std::int64_t start, std::int64_t end, const char* convention) {
        loop.found = true;
        loop.start = start;
        loop.end = end;
        loop.convention = convention;
        return loop;
    };
    if (!song.loopMarks.empty()) {
        if (auto pair = FirstComplete(song.loopMarks, "marker", song, loop.notes))
            return take(pair->first, pair->second, "loopStart/loopEnd markers");
    }
    const auto emidiStart = SingleTime(song, ControlEmidiLoopStart, loop.notes);
    const auto emidiEnd = SingleTime(song, ControlEmidiLoopEnd, loop.notes);
    if (emidiStart || emidiEnd) {
        std::vector<LoopMark> marks;
        if (emidiStart) marks.push_back({*emidiStart, true});
        if (emidiEnd) marks.push_back({*emidiEnd, false});
        std::stable_sort(marks.begin(), marks.end(), [](const LoopMark& a, const LoopMark& b) { return a.time < b.time; });
        if (auto pair = FirstComplete(marks, "controller 116/117", song, loop.notes))
            return take(pair->first, pair->second, "controllers 116/117");
    }
    if (const auto rpgStart = SingleTime(song, ControlRpgLoopStart, loop.notes)) {
        if (*rpgStart < song.endTime) return take(*rpgStart, song.endTime, "controller 111");
        loop.notes.push_back("controller 111 at the end of the piece ignored (nothing to loop)");
    }
    return loop;
}

std::string DescribeLoop(const SongLoop& loop, const MidiSong& song) {
    if (!loop.found) return {};
    return "loop " + Seconds(loop.start, song) + " to " + Seconds(loop.end, song) + " (" + loop.convention + ")";
}

}  // namespace quavrel
