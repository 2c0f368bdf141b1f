// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tiny Standard MIDI File writer for test fixtures.
//
//   MidiTrack t;
//   t.tempo(0, 500000).program(0, 0, 48).noteOn(0, 0, 60).noteOff(480, 0, 60);
//   std::string smf = MakeMidiFile(1, 480, {t});          // bytes of a .mid file
//   WriteFileBytes(dir.file("a.mid"), smf);
//
// Each event carries its delta time in ticks. An end-of-track meta event is appended
// when the track has none, unless noEndOfTrack() was called. Broken files are made from
// the pieces (MidiHeader, Chunk with a wrong declared length, Vlq with padding, raw bytes)
// or by cutting the bytes of a good file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quavrel::test {

class MidiTrack {
public:
    MidiTrack& noteOn(std::uint32_t delta, int channel, int key, int velocity = 100);
    MidiTrack& noteOff(std::uint32_t delta, int channel, int key, int velocity = 64);  // 8n message
    MidiTrack& program(std::uint32_t delta, int channel, int program);
    MidiTrack& control(std::uint32_t delta, int channel, int controller, int value);
    MidiTrack& pitchBend(std::uint32_t delta, int channel, int value14);  // 0..16383, 8192 centre
    MidiTrack& channelPressure(std::uint32_t delta, int channel, int value);
    MidiTrack& tempo(std::uint32_t delta, std::uint32_t microsPerQuarter);
    // A complete SysEx message: F0 <length> body F7 (body without F0/F7).
    MidiTrack& sysex(std::uint32_t delta, const std::vector<std::uint8_t>& body);
    // One SysEx packet as it stands (status F0 or F7, then the bytes; no F7 added), for
    // divided messages and escapes.
    MidiTrack& sysexPacket(std::uint32_t delta, std::uint8_t status, const std::vector<std::uint8_t>& bytes);
    MidiTrack& meta(std::uint32_t delta, int type, const std::string& data);
    MidiTrack& trackName(std::uint32_t delta, const std::string& name) { return meta(delta, 0x03, name); }
    MidiTrack& text(std::uint32_t delta, const std::string& text) { return meta(delta, 0x01, text); }
    MidiTrack& lyric(std::uint32_t delta, const std::string& text) { return meta(delta, 0x05, text); }
    MidiTrack& port(std::uint32_t delta, int port) { return meta(delta, 0x21, std::string(1, static_cast<char>(port))); }
    MidiTrack& endOfTrack(std::uint32_t delta = 0);
    // Bytes after a delta time, written as they are (stray status bytes and the like).
    MidiTrack& raw(std::uint32_t delta, const std::string& bytes);
    // Bytes with no delta time before them (to break a track on purpose).
    MidiTrack& rawNoDelta(const std::string& bytes);
    MidiTrack& noEndOfTrack();
    // Delta times written with `bytes` bytes (non-canonical padding 0x80...); 0 = shortest.
    MidiTrack& padDeltas(int bytes);

    // The MTrk body. With running status, a channel message whose status equals the
    // previous channel message's is written without it (meta and SysEx events do not
    // interrupt it, as in many real files).
    std::string body(bool runningStatus = false) const;

private:
    struct Event {
        std::uint32_t delta;
        std::string bytes;
        bool hasDelta = true;
        bool channelMessage = false;
    };
    MidiTrack& add(std::uint32_t delta, std::string bytes, bool channelMessage = false);
    std::vector<Event> events_;
    bool endOfTrack_ = false;
    bool autoEnd_ = true;
    int deltaBytes_ = 0;
};

// Variable-length quantity, padded to at least `minBytes` bytes.
std::string Vlq(std::uint32_t value, int minBytes = 0);
// A chunk: id, big-endian length (`declaredLength` when given, else the payload's), payload.
std::string Chunk(const std::string& id, const std::string& payload,
                  std::optional<std::uint32_t> declaredLength = std::nullopt);
// MThd chunk.
std::string MidiHeader(int format, int tracks, std::uint16_t division);
// The division word for SMPTE timing (fps 24, 25, 29 for 29.97, 30).
std::uint16_t SmpteDivision(int framesPerSecond, int ticksPerFrame);
// A whole file: MThd plus one MTrk per track.
std::string MakeMidiFile(int format, std::uint16_t division, const std::vector<MidiTrack>& tracks,
                         bool runningStatus = false);
// The file wrapped as a RIFF RMID file (the SMF inside its "data" chunk).
std::string WrapRmid(const std::string& smf);

}  // namespace quavrel::test
