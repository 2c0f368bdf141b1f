// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StemPlan: which parts (stems) a song is rendered into, read from its MIDI events alone
// (no synthesiser, no SoundFont), and every note it plays with the part it belongs to.
//  - per channel: one stem for each channel that starts at least one note;
//  - per instrument: one stem for each (channel, bank, program) that starts notes, one
//    "Drums" stem per drum channel whatever kits it switches between.
// A note belongs to the stem in force when it starts: a program change does not move
// ringing notes. A key struck again releases the earlier note of its channel and key
// whatever stem that is in, as the synthesiser does on one channel. The scan follows what the renderer does with the same events: programs,
// bank selects, drum channels (channel 10 of each port, GS rhythm-part and XG drum-bank
// messages), GM/GS/XG resets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/synth/channel_routing.h"
#include "platform/synth/midi_text.h"

namespace quavrel {

struct MidiSong;

enum class StemMode { Off = 0, PerChannel = 1, PerInstrument = 2 };
inline constexpr int StemModeCount = 3;

struct StemPart {
    int channel = 0;         // song channel, port * 16 + channel (0-based); -1 for the effects stem
    bool isEffects = false;  // the reverb and chorus of all parts (shared effects), last
    bool isDrum = false;
    int bank = 0;            // bank select (controller 0) at its first note
    int program = 0;         // 0..127 at its first note (the kit of a drum stem)
    std::vector<std::string> trackNames;  // of the tracks that start notes on its channel, decoded
    std::string title;       // "Piano - Acoustic Grand Piano", "Drums - Standard Kit"
    // "01 Piano - Acoustic Grand Piano": safe as a file name, at most MaxStemNameBytes
    // (a long track name is cut short on a character boundary, the number and the
    // instrument kept)
    std::string fileStem;
};

// One note as the renderer plays it. Times are the song's exact time units.
struct PlannedNote {
    std::int64_t on = 0;
    std::int64_t off = -1;       // key release; -1: never released (the stream's end)
    std::int64_t soundOff = -1;  // release after the sustain pedal; -1: the stream's end
    std::uint8_t pitch = 0;
    std::uint8_t velocity = 0;
    std::uint8_t program = 0;
    std::uint8_t channel = 0;    // song channel
    int stem = -1;               // index in StemPlan::stems; -1 without stems
    std::size_t event = 0;       // its note-on's index in MidiSong::events
};

struct StemPlan {
    StemMode mode = StemMode::Off;
    std::vector<StemPart> stems;
    std::vector<PlannedNote> notes;               // in the order they start
    std::shared_ptr<ChannelRouting> routing;      // null without stems or without notes
};

// The longest stem file name without its extension, in bytes: with any format's extension it
// stays within the 255 bytes a file name can have.
inline constexpr std::size_t MaxStemNameBytes = 240;

// Scans `song`. With StemMode::Off only the notes are planned (for note labels). With
// `sharedEffects` the parts are rendered dry and one more stem, the last, carries the
// reverb and chorus of them all. Track names are read in `encoding` (the `textencoding`
// setting), as the tags read them.
StemPlan PlanStems(const MidiSong& song, StemMode mode, bool sharedEffects = false,
                   TextEncoding encoding = TextEncoding::Auto);

// `name` with the characters that are unsafe in file names on common systems replaced
// by '_' (path separators, control characters, reserved ones), without trailing dots or
// blanks; never empty.
std::string SafeFileName(const std::string& name);

}  // namespace quavrel
