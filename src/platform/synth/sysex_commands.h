// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The System Exclusive messages the renderer acts on itself, on top of what fluidsynth
// does with SysEx (MIDI Tuning Standard): the GM, GS and XG resets, master volume
// (universal and GS), and GS "use for rhythm part", which turns any part into a drum
// part. Bodies are given without the F0 and F7 framing.
#include <cstddef>
#include <cstdint>

namespace quavrel {

struct SysExCommand {
    enum class Kind {
        Other,         // not ours: hand it to the synthesiser
        GmReset,       // GM1/GM2 System On
        GsReset,       // GS Reset or SC-88 System Mode Set
        XgReset,       // XG System On or XG All Parameter Reset
        MasterVolume,  // level in 0.0..1.0
        RhythmPart,    // channel (0..15 within the port) becomes drums (drumMap 1/2) or normal (0)
        Ignore,        // recognised and deliberately without effect (e.g. GM System Off)
    };
    Kind kind = Kind::Other;
    int channel = -1;
    int drumMap = 0;
    float level = 1.0f;
};

SysExCommand InterpretSysEx(const std::uint8_t* body, std::size_t size);

// The MIDI channel (0..15) of GS part address nibble `x` (40 1x ..): part 10 is the
// first block (x = 0), then parts 1..9, then 11..16.
int GsPartChannel(int x);

}  // namespace quavrel
