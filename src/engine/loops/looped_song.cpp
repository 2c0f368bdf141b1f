// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/loops/looped_song.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/synth/midi_song.h"
#include "platform/synth/smf_parser.h"

namespace quavrel {

namespace {

constexpr int Channels = 64;  // four ports of 16
constexpr int Unset = -1;

// Controllers not set back at a jump: bank select (goes with the program), data entry and
// parameter numbers (setting them again would change a parameter), the loop marks
// themselves and the channel mode messages (120..127).
bool Restorable(int cc) {
    switch (cc) {
        case 0: case 32: case 6: case 38: case 96: case 97: case 98: case 99: case 100: case 101:
        case 111: case 116: case 117:
            return false;
        default:
            return cc < 120;
    }
}

// The synthesiser's value of a controller no event has set yet.
int DefaultController(int cc) {
    switch (cc) {
        case 7: return 100;                    // volume
        case 8: case 10: return 64;            // balance, pan
        case 11: return 127;                   // expression
        case 91: return 40;                    // reverb send
        default: return (cc >= 71 && cc <= 79) ? 64 : 0;  // sound controllers centred
    }
}

struct ChannelState {
    std::array<int, 128> cc;
    int program = Unset;
    int bend = Unset;
    int pressure = Unset;
    ChannelState() { cc.fill(Unset); }
};

struct SongState {
    std::array<ChannelState, Channels> channels;
    void apply(const MidiEvent& e) {
        if (e.isSysEx()) return;
        ChannelState& c = channels[static_cast<std::size_t>(e.channel() % Channels)];
        switch (e.status & 0xF0) {
            case 0xB0: c.cc[e.data1] = e.data2; break;
            case 0xC0: c.program = e.data1; break;
            case 0xD0: c.pressure = e.data1; break;
            case 0xE0: c.bend = (e.data2 << 7) | e.data1; break;
            default: break;
        }
    }
};

MidiEvent Message(std::int64_t time, int channel, int status, int d1, int d2) {
    MidiEvent e;
    e.time = time;
    e.port = static_cast<std::uint8_t>(channel / 16);
    e.status = static_cast<std::uint8_t>(status | (channel % 16));
    e.data1 = static_cast<std::uint8_t>(d1);
    e.data2 = static_cast<std::uint8_t>(d2);
    return e;
}

// The events that take the state at the loop end (`now`) back to the loop start (`then`).
std::vector<MidiEvent> RestoreEvents(const SongState& then, const SongState& now) {
    std::vector<MidiEvent> out;
    for (int ch = 0; ch < Channels; ++ch) {
        const ChannelState& a = then.channels[static_cast<std::size_t>(ch)];
        const ChannelState& b = now.channels[static_cast<std::size_t>(ch)];
        for (int cc = 0; cc < 128; ++cc) {
            if (!Restorable(cc) || a.cc[cc] == b.cc[cc]) continue;
            out.push_back(Message(0, ch, 0xB0, cc, a.cc[cc] == Unset ? DefaultController(cc) : a.cc[cc]));
        }
        if (a.program != b.program || a.cc[0] != b.cc[0] || a.cc[32] != b.cc[32]) {
            out.push_back(Message(0, ch, 0xB0, 0, std::max(0, a.cc[0])));
            out.push_back(Message(0, ch, 0xB0, 32, std::max(0, a.cc[32])));
            out.push_back(Message(0, ch, 0xC0, std::max(0, a.program), 0));
        }
        if (a.bend != b.bend) {
            const int bend = a.bend == Unset ? 8192 : a.bend;
            out.push_back(Message(0, ch, 0xE0, bend & 0x7F, bend >> 7));
        }
        if (a.pressure != b.pressure) out.push_back(Message(0, ch, 0xD0, std::max(0, a.pressure), 0));
    }
    return out;
}

bool IsNoteOff(const MidiEvent& e) {
    const int kind = e.status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && e.data2 == 0);
}

// Notes held (key down) per channel and key, counting overlapping notes of one key.
struct HeldNotes {
    std::vector<std::uint16_t> count = std::vector<std::uint16_t>(Channels * 128, 0);
    void apply(const MidiEvent& e) {
        if (e.isSysEx()) return;
        const int kind = e.status & 0xF0;
        auto& n = count[static_cast<std::size_t>((e.channel() % Channels) * 128 + e.data1)];
        if (IsNoteOff(e)) {
            if (n > 0) --n;
        } else if (kind == 0x90 && n < 0xFFFF) {
            ++n;
        }
    }
    // Note-offs at `time` for every held note; the counts go to 0.
    void release(std::int64_t time, std::vector<MidiEvent>& out) {
        for (int i = 0; i < Channels * 128; ++i)
            for (; count[static_cast<std::size_t>(i)] > 0; --count[static_cast<std::size_t>(i)])
                out.push_back(Message(time, i / 128, 0x80, i % 128, 0));
    }
};

// The events of one pass through the loop: from the loop start up to its end, with the
// note-offs at the end itself (they end notes of the loop).
bool InLoopBody(const MidiEvent& e, const SongLoop& loop) {
    return e.time >= loop.start && (e.time < loop.end || (e.time == loop.end && !e.isSysEx() && IsNoteOff(e)));
}

std::int64_t LoopedEnd(const MidiSong& song, const SongLoop& loop, int passes, double fadeSeconds) {
    const double fade = std::clamp(fadeSeconds, 0.0, static_cast<double>(MaxLoopFadeSeconds));
    const auto fadeUnits = static_cast<std::int64_t>(std::llround(fade * static_cast<double>(song.timeUnitsPerSecond)));
    return loop.end + static_cast<std::int64_t>(passes - 1) * loop.length() + fadeUnits;
}

bool Unrolls(const SongLoop& loop, int passes) { return loop.found && loop.length() > 0 && passes > 1; }

// Events one written-out song may hold (16 bytes each: 512 MB), whatever the file.
constexpr std::size_t MaxUnrolledEvents = std::size_t{32} << 20;

// The passes asked for, fewer where the written-out song would be longer than any piece
// the reader accepts or hold more events than the limit (a pathological file).
int EffectivePasses(const MidiSong& song, const SongLoop& loop, int passes, double fadeSeconds) {
    passes = std::clamp(passes, 1, MaxLoopPasses);
    if (!Unrolls(loop, passes)) return passes;
    const std::size_t body = static_cast<std::size_t>(std::count_if(
        song.events.begin(), song.events.end(), [&](const MidiEvent& e) { return e.time >= loop.start && e.time <= loop.end; }));
    const std::int64_t longest = MaxSongSeconds * song.timeUnitsPerSecond;
    while (passes > 1 && (LoopedEnd(song, loop, passes, fadeSeconds) > longest ||
                          song.events.size() + body * static_cast<std::size_t>(passes) > MaxUnrolledEvents))
        --passes;
    return passes;
}

}  // namespace

std::int64_t LoopedLengthFrames(const MidiSong& song, const SongLoop& loop, int passes, double fadeSeconds, int rate) {
    passes = EffectivePasses(song, loop, passes, fadeSeconds);
    if (!Unrolls(loop, passes)) return song.LengthFrames(rate);
    return song.FramesAt(LoopedEnd(song, loop, passes, fadeSeconds), rate);
}

std::shared_ptr<const MidiSong> UnrollLoop(std::shared_ptr<const MidiSong> song, const SongLoop& loop, int passes,
                                           double fadeSeconds) {
    passes = EffectivePasses(*song, loop, passes, fadeSeconds);
    if (!Unrolls(loop, passes)) return song;
    // Everything but the events is the original's (texts, tags, SysEx bodies, damage).
    auto out = std::make_shared<MidiSong>(*song);
    out->events.clear();
    out->events.shrink_to_fit();
    out->endTime = LoopedEnd(*song, loop, passes, fadeSeconds);
    out->fadeFrom = loop.end + static_cast<std::int64_t>(passes - 1) * loop.length();

    // The first pass: everything before the loop end, and the state at both ends.
    SongState atStart, atEnd;
    HeldNotes held;
    std::size_t bodyFrom = song->events.size();
    for (std::size_t i = 0; i < song->events.size(); ++i) {
        const MidiEvent& e = song->events[i];
        if (e.time < loop.start) atStart.apply(e);
        if (e.time >= loop.start && bodyFrom == song->events.size()) bodyFrom = i;
        if (e.time > loop.end) break;
        if (e.time == loop.end && !InLoopBody(e, loop)) continue;
        atEnd.apply(e);
        held.apply(e);
        out->events.push_back(e);
    }
    const std::vector<MidiEvent> restore = RestoreEvents(atStart, atEnd);

    // The passes after it, until the fade has ended.
    for (std::int64_t shift = loop.length(); loop.start + shift < out->endTime; shift += loop.length()) {
        const std::int64_t seam = loop.start + shift;
        held.release(seam, out->events);
        for (MidiEvent e : restore) {
            e.time = seam;
            out->events.push_back(e);
        }
        for (std::size_t i = bodyFrom; i < song->events.size(); ++i) {
            MidiEvent e = song->events[i];
            if (e.time > loop.end) break;
            if (!InLoopBody(e, loop)) continue;
            e.time += shift;
            if (e.time >= out->endTime) break;
            held.apply(e);
            out->events.push_back(e);
        }
    }
    return out;
}

}  // namespace quavrel
