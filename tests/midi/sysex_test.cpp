// SPDX-License-Identifier: GPL-3.0-or-later
// GM, GS and XG messages: each case renders two files that must sound the same (or
// must not), which shows the message's effect without looking inside the synthesiser.
#include <gtest/gtest.h>

#include "midi_fixtures.h"
#include "platform/synth/sysex_commands.h"

namespace quavrel::test {
namespace {

using Body = std::vector<std::uint8_t>;

const Body GsReset = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41};
const Body GmOn = {0x7E, 0x7F, 0x09, 0x01};
const Body XgOn = {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00};
// GS "use for rhythm part" = drum map 1 for part 11 (address 40 1A 15), device id 16.
const Body Part11Drums = {0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x01, 0x10};
const Body Part11Normal = {0x41, 0x10, 0x42, 0x12, 0x40, 0x1A, 0x15, 0x00, 0x11};
const Body GsMasterVolumeZero = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x04, 0x00, 0x3C};
const Body UniversalMasterVolumeZero = {0x7F, 0x7F, 0x04, 0x01, 0x00, 0x00};
// MIDI Tuning Standard scale/octave tuning (real time, 1 byte): all channels +32 cents,
// sent to device id 16 rather than to "all devices".
const Body TuneUp32CentsDevice16 = {0x7F, 0x10, 0x08, 0x08, 0x03, 0x7F, 0x7F, 0x60, 0x60, 0x60, 0x60,
                                    0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60, 0x60};

// Notes on `channel` after `setup` (which may also select programs and banks).
std::string Piece(int channel, const std::function<void(MidiTrack&)>& setup = {}) {
    MidiTrack t;
    if (setup) setup(t);
    t.noteOn(10, channel, 60).noteOff(480, channel, 60).noteOn(0, channel, 64).noteOff(480, channel, 64);
    return MakeMidiFile(0, 480, {t});
}

struct SameSound {
    const char* name;
    std::string a, b;
    bool same;
};

std::ostream& operator<<(std::ostream& os, const SameSound& c) { return os << c.name; }

class SysExEffect : public MidiSourceTest, public ::testing::WithParamInterface<SameSound> {};

TEST_P(SysExEffect, Sound) {
    const SameSound& c = GetParam();
    const auto a = RenderMidi(write("a.mid", c.a));
    const auto b = RenderMidi(write("b.mid", c.b));
    ASSERT_GT(Peak(a), 500);
    if (c.same) {
        EXPECT_EQ(a, b);
    } else {
        EXPECT_NE(a, b);
    }
}

const SameSound SysExCases[] = {
    {"channel_11_is_melodic_by_default", Piece(10), Piece(9), false},
    {"gs_rhythm_part_makes_channel_11_drums", Piece(9), Piece(10, [](MidiTrack& t) { t.sysex(0, Part11Drums); }), true},
    {"gs_rhythm_part_off_makes_it_melodic_again", Piece(10),
     Piece(10, [](MidiTrack& t) { t.sysex(0, Part11Drums).sysex(0, Part11Normal); }), true},
    {"gs_reset_returns_channel_to_melodic", Piece(10),
     Piece(10, [](MidiTrack& t) { t.sysex(0, Part11Drums).sysex(0, GsReset); }), true},
    {"gm_on_resets_programs", Piece(0),
     Piece(0, [](MidiTrack& t) { t.program(0, 0, 1).sysex(0, GmOn); }), true},
    {"program_change_is_heard", Piece(0), Piece(0, [](MidiTrack& t) { t.program(0, 0, 1); }), false},
    {"xg_drum_bank_on_any_channel", Piece(9),
     Piece(3, [](MidiTrack& t) { t.sysex(0, XgOn).control(0, 3, 0, 127).program(0, 3, 0); }), true},
    {"xg_bank_msb_127_only_in_xg_mode", Piece(3, [](MidiTrack& t) { t.control(0, 3, 0, 127).program(0, 3, 0); }),
     Piece(9), false},
    {"tuning_message_reaches_the_synthesiser", Piece(0),
     Piece(0, [](MidiTrack& t) { t.sysex(0, TuneUp32CentsDevice16); }), false},
    {"drum_channel_of_second_port", Piece(9),
     [] {
         MidiTrack t;
         t.port(0, 1).noteOn(10, 9, 60).noteOff(480, 9, 60).noteOn(0, 9, 64).noteOff(480, 9, 64);
         return MakeMidiFile(0, 480, {t});
     }(),
     true},
};

INSTANTIATE_TEST_SUITE_P(Midi, SysExEffect, ::testing::ValuesIn(SysExCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MidiSourceTest, MasterVolumeMessagesSilence) {
    for (const Body& volume : {GsMasterVolumeZero, UniversalMasterVolumeZero}) {
        const auto s = RenderMidi(write("mv.mid", Piece(0, [&](MidiTrack& t) { t.sysex(0, volume); })));
        EXPECT_EQ(Peak(s), 0);
    }
}

TEST(SysExCommands, GsPartAddressesMapToChannels) {
    // Part blocks 40 1x: x = 0 is part 10, 1..9 are parts 1..9, A..F parts 11..16.
    const int expected[16] = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
    for (int x = 0; x < 16; ++x) {
        const Body msg = {0x41, 0x10, 0x42, 0x12, 0x40, static_cast<std::uint8_t>(0x10 | x), 0x15, 0x02, 0x00};
        const SysExCommand cmd = InterpretSysEx(msg.data(), msg.size());
        EXPECT_EQ(cmd.kind, SysExCommand::Kind::RhythmPart);
        EXPECT_EQ(cmd.channel, expected[x]) << x;
        EXPECT_EQ(cmd.drumMap, 2);
    }
    // Other manufacturers, models and commands are left to the synthesiser.
    const Body tuning = {0x7F, 0x7F, 0x08, 0x02, 0x00, 0x00};
    EXPECT_EQ(InterpretSysEx(tuning.data(), tuning.size()).kind, SysExCommand::Kind::Other);
    const Body gsRequest = {0x41, 0x10, 0x42, 0x11, 0x40, 0x00, 0x7F, 0x00, 0x41};
    EXPECT_EQ(InterpretSysEx(gsRequest.data(), gsRequest.size()).kind, SysExCommand::Kind::Other);
    EXPECT_EQ(InterpretSysEx(GsReset.data(), 3).kind, SysExCommand::Kind::Other);  // too short
}

}  // namespace
}  // namespace quavrel::test
