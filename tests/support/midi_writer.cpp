// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/midi_writer.h"

namespace quavrel::test {

namespace {

char Byte(int v) { return static_cast<char>(v & 0xFF); }

std::string BE32(std::uint32_t v) { return {Byte(v >> 24), Byte(v >> 16), Byte(v >> 8), Byte(v)}; }
std::string LE32(std::uint32_t v) { return {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)}; }

}  // namespace

std::string Vlq(std::uint32_t value, int minBytes) {
    std::string out(1, Byte(value & 0x7F));
    value >>= 7;
    while (value > 0 || static_cast<int>(out.size()) < minBytes) {
        out.insert(out.begin(), Byte(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    return out;
}

MidiTrack& MidiTrack::add(std::uint32_t delta, std::string bytes, bool channelMessage) {
    events_.push_back({delta, std::move(bytes), true, channelMessage});
    return *this;
}

MidiTrack& MidiTrack::noteOn(std::uint32_t delta, int ch, int key, int velocity) {
    return add(delta, {Byte(0x90 | ch), Byte(key), Byte(velocity)}, true);
}
MidiTrack& MidiTrack::noteOff(std::uint32_t delta, int ch, int key, int velocity) {
    return add(delta, {Byte(0x80 | ch), Byte(key), Byte(velocity)}, true);
}
MidiTrack& MidiTrack::program(std::uint32_t delta, int ch, int program) {
    return add(delta, {Byte(0xC0 | ch), Byte(program)}, true);
}
MidiTrack& MidiTrack::control(std::uint32_t delta, int ch, int controller, int value) {
    return add(delta, {Byte(0xB0 | ch), Byte(controller), Byte(value)}, true);
}
MidiTrack& MidiTrack::pitchBend(std::uint32_t delta, int ch, int value14) {
    return add(delta, {Byte(0xE0 | ch), Byte(value14 & 0x7F), Byte(value14 >> 7)}, true);
}
MidiTrack& MidiTrack::channelPressure(std::uint32_t delta, int ch, int value) {
    return add(delta, {Byte(0xD0 | ch), Byte(value)}, true);
}
MidiTrack& MidiTrack::tempo(std::uint32_t delta, std::uint32_t us) {
    return meta(delta, 0x51, {Byte(us >> 16), Byte(us >> 8), Byte(us)});
}
MidiTrack& MidiTrack::sysex(std::uint32_t delta, const std::vector<std::uint8_t>& body) {
    std::string payload(body.begin(), body.end());
    payload += Byte(0xF7);
    return add(delta, Byte(0xF0) + Vlq(static_cast<std::uint32_t>(payload.size())) + payload);
}
MidiTrack& MidiTrack::sysexPacket(std::uint32_t delta, std::uint8_t status, const std::vector<std::uint8_t>& bytes) {
    return add(delta, Byte(status) + Vlq(static_cast<std::uint32_t>(bytes.size())) + std::string(bytes.begin(), bytes.end()));
}
MidiTrack& MidiTrack::meta(std::uint32_t delta, int type, const std::string& data) {
    if (type == 0x2F) endOfTrack_ = true;
    return add(delta, std::string{Byte(0xFF), Byte(type)} + Vlq(static_cast<std::uint32_t>(data.size())) + data);
}
MidiTrack& MidiTrack::endOfTrack(std::uint32_t delta) { return meta(delta, 0x2F, ""); }
MidiTrack& MidiTrack::raw(std::uint32_t delta, const std::string& bytes) { return add(delta, bytes); }
MidiTrack& MidiTrack::rawNoDelta(const std::string& bytes) {
    events_.push_back({0, bytes, false, false});
    return *this;
}
MidiTrack& MidiTrack::noEndOfTrack() {
    autoEnd_ = false;
    return *this;
}
MidiTrack& MidiTrack::padDeltas(int bytes) {
    deltaBytes_ = bytes;
    return *this;
}

std::string MidiTrack::body(bool runningStatus) const {
    std::string out;
    char last = 0;
    for (const auto& e : events_) {
        if (e.hasDelta) out += Vlq(e.delta, deltaBytes_);
        if (runningStatus && e.channelMessage && e.bytes[0] == last) {
            out += e.bytes.substr(1);
        } else {
            out += e.bytes;
        }
        if (e.channelMessage) last = e.bytes[0];
    }
    if (autoEnd_ && !endOfTrack_) out += Vlq(0, deltaBytes_) + std::string{Byte(0xFF), Byte(0x2F), Byte(0)};
    return out;
}

std::string Chunk(const std::string& id, const std::string& payload, std::optional<std::uint32_t> declaredLength) {
    return id + BE32(declaredLength.value_or(static_cast<std::uint32_t>(payload.size()))) + payload;
}

std::string MidiHeader(int format, int tracks, std::uint16_t division) {
    return Chunk("MThd", {Byte(format >> 8), Byte(format), Byte(tracks >> 8), Byte(tracks), Byte(division >> 8),
                          Byte(division)});
}

std::uint16_t SmpteDivision(int fps, int ticksPerFrame) {
    return static_cast<std::uint16_t>(((-fps) & 0xFF) << 8 | (ticksPerFrame & 0xFF));
}

std::string MakeMidiFile(int format, std::uint16_t division, const std::vector<MidiTrack>& tracks, bool runningStatus) {
    std::string out = MidiHeader(format, static_cast<int>(tracks.size()), division);
    for (const auto& t : tracks) out += Chunk("MTrk", t.body(runningStatus));
    return out;
}

std::string WrapRmid(const std::string& smf) {
    std::string data = "data" + LE32(static_cast<std::uint32_t>(smf.size())) + smf;
    if (smf.size() % 2) data += '\0';
    const std::string body = "RMID" + data;
    return "RIFF" + LE32(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace quavrel::test
