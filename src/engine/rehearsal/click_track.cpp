// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/click_track.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/synth/midi_conventions.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

// The tenth channel of the later ports first: a piece rarely uses them.
constexpr std::array<int, 4> ClickChannels = {16 + DrumChannelInPort, 32 + DrumChannelInPort, 48 + DrumChannelInPort,
                                              DrumChannelInPort};
constexpr int AccentVelocity = 120, BeatVelocity = 90;
constexpr double ClickSeconds = 0.05;

int FreeDrumChannel(const MidiSong& song) {
    for (const int channel : ClickChannels)
        if (std::none_of(song.events.begin(), song.events.end(),
                         [&](const MidiEvent& e) { return !e.isSysEx() && e.channel() == channel; }))
            return channel;
    return -1;
}

void Shift(MidiSong& song, SongLoop& loop, std::int64_t by) {
    for (MidiEvent& e : song.events) e.time += by;
    for (TimedText& t : song.lyrics) t.time += by;
    for (LoopMark& m : song.loopMarks) m.time += by;
    for (Beat& b : song.beats) b.time += by;
    song.endTime += by;
    song.writtenEndTime += by;
    if (loop.found) {
        loop.start += by;
        loop.end += by;
    }
}

}  // namespace

std::string AddClicks(MidiSong& song, SongLoop& loop, int countInBars, bool click) {
    countInBars = std::clamp(countInBars, 0, MaxCountInBars);
    if (countInBars == 0 && !click) return {};
    if (song.beats.size() < 2) return "the piece has no beat to click";
    const int channel = FreeDrumChannel(song);
    if (channel < 0) return "no drum channel is free for the click (channel 10 of every port is in use)";

    // The count-in: bars of the first bar's beats at the first beat's length.
    const std::int64_t beatLength = song.beats[1].time - song.beats[0].time;
    const int firstBar = song.beats.front().bar;
    const auto beatsPerBar = static_cast<int>(std::count_if(song.beats.begin(), song.beats.end(),
                                                            [&](const Beat& b) { return b.bar == firstBar; }));
    std::vector<Beat> countIn;
    for (int bar = 0; bar < countInBars; ++bar)
        for (int beat = 0; beat < beatsPerBar; ++beat)
            countIn.push_back({static_cast<std::int64_t>(bar * beatsPerBar + beat) * beatLength,
                               firstBar - countInBars + bar, beat});
    if (!countIn.empty()) Shift(song, loop, static_cast<std::int64_t>(countIn.size()) * beatLength);

    std::vector<Beat> clicked = countIn;
    if (click)
        for (const Beat& b : song.beats)
            if (b.time < song.endTime) clicked.push_back(b);
    song.beats.insert(song.beats.begin(), countIn.begin(), countIn.end());

    const auto port = static_cast<std::uint8_t>(channel / 16);
    const auto status = static_cast<std::uint8_t>(channel % 16);
    const auto length = static_cast<std::int64_t>(ClickSeconds * static_cast<double>(song.timeUnitsPerSecond));
    for (std::size_t i = 0; i < clicked.size(); ++i) {
        const Beat& b = clicked[i];
        const bool accent = b.beat == 0;
        const auto key = static_cast<std::uint8_t>(accent ? AccentKey : BeatKey);
        std::int64_t off = b.time + length;
        if (i + 1 < clicked.size()) off = std::min(off, clicked[i + 1].time);
        off = std::min(off, song.endTime);
        song.events.push_back({b.time, static_cast<std::uint8_t>(0x90 | status), key,
                               static_cast<std::uint8_t>(accent ? AccentVelocity : BeatVelocity), port, 0});
        song.events.push_back({off, static_cast<std::uint8_t>(0x80 | status), key, 0, port, 0});
    }
    std::stable_sort(song.events.begin(), song.events.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.time < b.time; });
    song.trackNames.push_back("Click");
    song.trackNoteChannels.push_back(std::uint64_t{1} << channel);
    return {};
}

}  // namespace quavrel
