// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A parsed Standard MIDI File: the events of all tracks merged into one timeline, each
// with its exact time. Times are integers in "time units" of 1/timeUnitsPerSecond s, so
// that the sample position of any event at any rate is exact (no rounding drift over a
// long file with many tempo changes). Immutable once parsed; shared between the streams
// of one reader.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/synth/midi_metadata.h"

namespace quavrel {

// 16 bytes: a dense file holds one event in as few as two bytes, and a song may hold
// millions of them.
struct MidiEvent {
    std::int64_t time = 0;        // exact time in time units
    std::uint8_t status = 0;      // 0x80..0xEF a channel message, 0xF0 a complete SysEx
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint8_t port = 0;        // MIDI port (0..3) from the track's port meta event
    std::uint32_t sysex = 0;      // SysEx only: index in MidiSong::sysex

    bool isSysEx() const { return status == 0xF0; }
    int channel() const { return port * 16 + (status & 0x0F); }
};
static_assert(sizeof(MidiEvent) == 16, "events stay compact");

// Where one SysEx body (without F0 and F7) lies in MidiSong::sysexData.
struct SysExSpan {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

struct TimedText {
    std::int64_t time = 0;
    std::string text;
};

// One beat of the piece's time signatures, at its exact time: the first beat of a bar has
// `beat` 0. A bar of 6/8 has six beats (the time signature's note value).
struct Beat {
    std::int64_t time = 0;
    int bar = 1;   // 1-based
    int beat = 0;  // 0-based within the bar
};

// A text, marker or cue event that reads "loopStart" or "loopEnd" (in any letter case).
struct LoopMark {
    std::int64_t time = 0;
    bool start = false;
};

// A SoundFont carried inside an RMID file (a whole RIFF sfbk, or a DLS collection).
struct EmbeddedFont {
    std::shared_ptr<const std::string> bytes;  // the chunk with its RIFF header
    bool dls = false;
    int bankOffset = 1;  // its bank 0 answers bank selects of this number
};

// A track that stops before its end: the file ends inside it.
struct CutTrack {
    int track = 0;                   // 1-based
    std::uint32_t declaredBytes = 0; // the chunk's length as its header gives it
    std::size_t presentBytes = 0;    // the bytes the file holds
};

// Where a channel message lies in the file.
struct EventPlace {
    int track = 0;            // 1-based
    std::uint64_t offset = 0; // in the file, of the message's first byte
};

struct MidiSong {
    int format = 0;                // 0, 1 or 2
    int trackCount = 0;            // track chunks read
    bool smpte = false;            // SMPTE time division (tempo events do not apply)
    int ticksPerQuarter = 0;       // PPQN division, 0 for SMPTE
    std::int64_t timeUnitsPerSecond = 1;
    std::vector<MidiEvent> events;  // sorted by time, file order kept at equal times
    std::vector<SysExSpan> sysex;  // one per SysEx event
    std::vector<std::uint8_t> sysexData;
    // Where the music ends: the time of the last event of any track (end-of-track
    // included), unless only meta events trail the last sound by far (see MusicEnd in
    // smf_parser.cpp); everything that measures the piece reads this.
    std::int64_t endTime = 0;
    std::int64_t writtenEndTime = 0;  // the last event of any track, as the file gives it
    std::uint64_t endTick = 0;
    std::vector<std::string> trackNames;  // one per track ("" when it has none)
    // One per track: bit c set when the track starts a note on channel c (port * 16 + channel).
    std::vector<std::uint64_t> trackNoteChannels;
    std::vector<TimedText> lyrics;        // lyric events, or the texts of a karaoke (.kar) file
    bool karaoke = false;
    MidiMetadata metadata;         // copyright, karaoke headers, RIFF INFO
    bool truncated = false;        // a track ran past the end of the file
    int declaredTracks = 0;        // tracks the header declares (trackCount may be fewer)
    std::vector<CutTrack> cutTracks;
    std::vector<LoopMark> loopMarks;  // in time order
    std::optional<EmbeddedFont> embeddedFont;
    // A song with its loop written out: the fade-out starts here (time units); -1 otherwise.
    std::int64_t fadeFrom = -1;
    // Data bytes above 127 (a value written past the 7-bit top, a flipped bit), each read
    // as 127, and the message that held the first of them.
    std::size_t clampedDataBytes = 0;
    EventPlace firstClamped;
    // Every beat from the start to the end (and the first beat after it), from the time
    // signatures and tempos; 4/4 without a time signature, half seconds with SMPTE timing.
    std::vector<Beat> beats;

    // Whole frames at `rate` before time `t` (floor of t * rate / units per second).
    std::int64_t FramesAt(std::int64_t t, int rate) const {
        return static_cast<std::int64_t>(static_cast<__int128>(t) * rate / timeUnitsPerSecond);
    }
    std::int64_t LengthFrames(int rate) const { return FramesAt(endTime, rate); }
    double LengthSeconds() const { return static_cast<double>(endTime) / static_cast<double>(timeUnitsPerSecond); }
    const std::uint8_t* SysExBody(const MidiEvent& e) const { return sysexData.data() + sysex[e.sysex].offset; }
    std::uint32_t SysExLength(const MidiEvent& e) const { return sysex[e.sysex].length; }
};

}  // namespace quavrel
