// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a song's MIDI messages go when its parts are rendered apart (stems). Each
// synthesiser channel is one stereo output with its own reverb and chorus (or, with shared
// effects, dry, the effects of all going to one more output). A song channel
// is followed by one or more synthesiser channels: every message of the song channel but a
// note-on reaches all of them (controllers, pitch bend, pressure, programs, note-offs), so
// they share its state; each note-on goes to one of them only.
#include <cstdint>
#include <vector>

namespace quavrel {

struct ChannelRouting {
    int outputs = 0;  // synthesiser channels, 0..outputs-1, one per output
    // One reverb and chorus unit for all channels, rendered to an output of its own after
    // the channels' (dry) outputs, instead of one unit per output.
    bool sharedEffects = false;
    // Stereo outputs when fewer than the channels: synthesiser channel c then plays into
    // output c % groups, with that output's effects (the parts of a rehearsal mix, each
    // several channels); 0: one output per channel.
    int groups = 0;
    // Per song channel (port * 16 + channel): the synthesiser channels that follow it.
    std::vector<std::vector<int>> followers;
    // Per song event (MidiSong::events): for a note-on, the synthesiser channel playing it;
    // -1 for every other event.
    std::vector<std::int16_t> noteChannel;
};

}  // namespace quavrel
