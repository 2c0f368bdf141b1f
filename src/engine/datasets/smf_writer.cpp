// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/datasets/smf_writer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/stems/stem_plan.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

namespace {

constexpr int MaxDivision = 0x7FFF;
constexpr std::uint32_t MaxDelta = 0x0FFFFFFF;  // four bytes of a variable-length number

struct TrackEvent {
    std::uint64_t tick = 0;
    std::string bytes;  // the message, without its delta time
};

void PutVarLen(std::string& out, std::uint32_t value) {
    char bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value && n < 4);
    while (n-- > 0) out += static_cast<char>(bytes[n] | (n ? 0x80 : 0));
}

void PutBigEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Meta(std::uint8_t type, const std::string& data) {
    std::string m{'\xFF', static_cast<char>(type)};
    PutVarLen(m, static_cast<std::uint32_t>(data.size()));
    return m + data;
}

// One MTrk chunk; an end-of-track at `endTick` (or at its last event, if later).
std::string TrackChunk(const std::vector<TrackEvent>& events, std::uint64_t endTick) {
    std::string body;
    std::uint64_t at = 0;
    auto advance = [&](std::uint64_t tick) {
        // A gap longer than a delta time holds is bridged by empty text events.
        while (tick - at > MaxDelta) {
            PutVarLen(body, MaxDelta);
            body += Meta(0x01, {});
            at += MaxDelta;
        }
        PutVarLen(body, static_cast<std::uint32_t>(tick - at));
        at = tick;
    };
    for (const TrackEvent& e : events) {
        advance(e.tick);
        body += e.bytes;
    }
    advance(std::max(endTick, at));
    body += Meta(0x2F, {});
    std::string chunk = "MTrk";
    PutBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    return chunk + body;
}

class Timeline {
public:
    Timeline(const MidiSong& song, int rate) : song_(song), rate_(rate), timing_(FrameTiming(rate)) {}

    std::uint64_t tickOf(std::int64_t time) const {
        if (time <= 0) return 0;
        const bool exact = static_cast<std::int64_t>(timing_.ticksPerQuarter) * 1000000 ==
                           static_cast<std::int64_t>(rate_) * timing_.tempo;
        if (exact) return static_cast<std::uint64_t>(song_.FramesAt(time, rate_));
        // ticks = seconds * division * 1e6 / tempo, rounded
        const __int128 num = static_cast<__int128>(time) * timing_.ticksPerQuarter * 1000000;
        const __int128 den = static_cast<__int128>(song_.timeUnitsPerSecond) * timing_.tempo;
        return static_cast<std::uint64_t>((num + den / 2) / den);
    }
    std::uint64_t endTick() const { return tickOf(song_.endTime); }

    std::string channelMessage(const MidiEvent& e) const {
        std::string m{static_cast<char>(e.status), static_cast<char>(e.data1)};
        const int kind = e.status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0) m += static_cast<char>(e.data2);
        return m;
    }
    std::string sysEx(const MidiEvent& e) const {
        std::string m{'\xF0'};
        PutVarLen(m, song_.SysExLength(e) + 1);
        m.append(reinterpret_cast<const char*>(song_.SysExBody(e)), song_.SysExLength(e));
        return m + '\xF7';
    }
    std::string event(const MidiEvent& e) const { return e.isSysEx() ? sysEx(e) : channelMessage(e); }

    std::string file(const std::vector<std::vector<TrackEvent>>& tracks) const {
        std::string out = "MThd";
        PutBigEndian(out, 6, 4);
        PutBigEndian(out, 1, 2);
        PutBigEndian(out, static_cast<std::uint32_t>(tracks.size() + 1), 2);
        PutBigEndian(out, static_cast<std::uint32_t>(timing_.ticksPerQuarter), 2);
        std::string tempo;
        PutBigEndian(tempo, static_cast<std::uint32_t>(timing_.tempo), 3);
        out += TrackChunk({{0, Meta(0x51, tempo)}}, endTick());
        for (const auto& track : tracks) out += TrackChunk(track, endTick());
        return out;
    }

private:
    const MidiSong& song_;
    int rate_;
    SmfTiming timing_;
};

// A track's first event: the port its messages go to (the renderer's channel = port x 16 + channel).
TrackEvent PortEvent(int port) { return {0, Meta(0x21, std::string(1, static_cast<char>(port)))}; }

}  // namespace

SmfTiming FrameTiming(int rate) {
    // Tempos near the usual 120 bpm first.
    for (const int tempo : {500000, 250000, 1000000, 125000, 2000000, 62500, 400000, 200000, 100000}) {
        const std::int64_t product = static_cast<std::int64_t>(rate) * tempo;
        if (rate > 0 && product % 1000000 == 0 && product / 1000000 <= MaxDivision)
            return {static_cast<int>(product / 1000000), tempo};
    }
    return {960, 500000};
}

std::string SongMidiFile(const MidiSong& song, int rate) {
    const Timeline line(song, rate);
    std::map<int, std::vector<TrackEvent>> ports;
    for (const MidiEvent& e : song.events) {
        auto& track = ports[e.port];
        if (track.empty()) track.push_back(PortEvent(e.port));
        track.push_back({line.tickOf(e.time), line.event(e)});
    }
    std::vector<std::vector<TrackEvent>> tracks;
    for (auto& [port, track] : ports) tracks.push_back(std::move(track));
    return line.file(tracks);
}

std::string StemMidiFile(const MidiSong& song, const StemPlan& plan, std::size_t stem, int rate) {
    const Timeline line(song, rate);
    const StemPart& part = plan.stems.at(stem);
    const int port = part.channel / 16;
    std::vector<TrackEvent> track{PortEvent(port)};
    const std::vector<std::int16_t>* routed = plan.routing ? &plan.routing->noteChannel : nullptr;
    for (std::size_t i = 0; i < song.events.size(); ++i) {
        const MidiEvent& e = song.events[i];
        if (e.isSysEx()) {
            if (e.port == port) track.push_back({line.tickOf(e.time), line.sysEx(e)});
            continue;
        }
        if (part.isEffects || e.channel() != part.channel) continue;
        const bool noteOn = (e.status & 0xF0) == 0x90 && e.data2 != 0;
        if (noteOn && (!routed || i >= routed->size() || (*routed)[i] != static_cast<std::int16_t>(stem))) {
            // Another stem's note: this stem's channel lets go of the key, as the renderer does.
            if (routed && i < routed->size() && (*routed)[i] >= 0) {
                MidiEvent off = e;
                off.status = static_cast<std::uint8_t>(0x80 | (e.status & 0x0F));
                off.data2 = 0;
                track.push_back({line.tickOf(e.time), line.channelMessage(off)});
            }
            continue;
        }
        track.push_back({line.tickOf(e.time), line.channelMessage(e)});
    }
    return line.file({track});
}

}  // namespace quavrel
