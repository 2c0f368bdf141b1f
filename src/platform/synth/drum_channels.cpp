// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/drum_channels.h"

#include "platform/synth/midi_conventions.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/sysex_commands.h"

namespace quavrel {

void DrumChannels::reset(Mode mode) {
    mode_ = mode;
    for (int c = 0; c < SynthMidiChannels; ++c) drum_[static_cast<std::size_t>(c)] = c % 16 == DrumChannelInPort;
}

std::optional<DrumChannels::Mode> DrumChannels::follow(const MidiSong& song, const MidiEvent& e) {
    if (e.isSysEx()) {
        const SysExCommand cmd = InterpretSysEx(song.SysExBody(e), song.SysExLength(e));
        switch (cmd.kind) {
            case SysExCommand::Kind::GmReset: reset(Mode::Gm); return Mode::Gm;
            case SysExCommand::Kind::GsReset: reset(Mode::Gs); return Mode::Gs;
            case SysExCommand::Kind::XgReset: reset(Mode::Xg); return Mode::Xg;
            case SysExCommand::Kind::RhythmPart: {
                const int c = e.port * 16 + cmd.channel;
                if (c >= 0 && c < SynthMidiChannels) drum_[static_cast<std::size_t>(c)] = cmd.drumMap != 0;
                return std::nullopt;
            }
            default: return std::nullopt;
        }
    }
    const int c = e.channel();
    if (mode_ == Mode::Xg && (e.status & 0xF0) == 0xB0 && e.data1 == ControlBankSelect && c >= 0 && c < SynthMidiChannels)
        drum_[static_cast<std::size_t>(c)] = e.data2 == XgDrumBank || e.data2 == XgDrumBankSfx;
    return std::nullopt;
}

}  // namespace quavrel
