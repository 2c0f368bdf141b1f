// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/sysex_commands.h"

namespace quavrel {

namespace {

constexpr std::uint8_t ManufacturerRoland = 0x41;
constexpr std::uint8_t ManufacturerYamaha = 0x43;
constexpr std::uint8_t UniversalNonRealtime = 0x7E;
constexpr std::uint8_t UniversalRealtime = 0x7F;
constexpr std::uint8_t Broadcast = 0x7F;
constexpr std::uint8_t ModelGs = 0x42;
constexpr std::uint8_t CommandDataSet1 = 0x12;
constexpr std::uint8_t ModelXg = 0x4C;

}  // namespace

int GsPartChannel(int x) {
    if (x == 0) return 9;
    if (x <= 9) return x - 1;
    return x;
}

SysExCommand InterpretSysEx(const std::uint8_t* d, std::size_t n) {
    SysExCommand cmd;
    if (n < 4) return cmd;

    if (d[0] == UniversalNonRealtime && d[2] == 0x09) {
        // General MIDI: 01 GM1 on, 03 GM2 on, 02 GM off.
        if (d[3] == 0x01 || d[3] == 0x03) cmd.kind = SysExCommand::Kind::GmReset;
        else if (d[3] == 0x02) cmd.kind = SysExCommand::Kind::Ignore;
        return cmd;
    }
    if (d[0] == UniversalRealtime && d[2] == 0x04 && d[3] == 0x01 && n >= 6) {
        // Device Control, Master Volume: 14-bit LSB, MSB.
        cmd.kind = SysExCommand::Kind::MasterVolume;
        cmd.level = static_cast<float>(((d[5] & 0x7F) << 7) | (d[4] & 0x7F)) / 16383.0f;
        return cmd;
    }
    if (d[0] == ManufacturerRoland && n >= 8 && (d[1] <= 0x1F || d[1] == Broadcast) && d[2] == ModelGs &&
        d[3] == CommandDataSet1) {
        // 41 dev 42 12 a1 a2 a3 value... checksum. Real units ignore a message whose
        // checksum is wrong; files with wrong checksums exist and play elsewhere, so it
        // is not checked.
        const int a1 = d[4], a2 = d[5], a3 = d[6], v = d[7];
        if (a1 == 0x40 && a2 == 0x00 && a3 == 0x7F) cmd.kind = SysExCommand::Kind::GsReset;
        else if (a1 == 0x00 && a2 == 0x00 && a3 == 0x7F) cmd.kind = SysExCommand::Kind::GsReset;
        else if (a1 == 0x40 && a2 == 0x00 && a3 == 0x04) {
            cmd.kind = SysExCommand::Kind::MasterVolume;
            cmd.level = static_cast<float>(v & 0x7F) / 127.0f;
        } else if (a1 == 0x40 && (a2 & 0xF0) == 0x10 && a3 == 0x15) {
            cmd.kind = SysExCommand::Kind::RhythmPart;
            cmd.channel = GsPartChannel(a2 & 0x0F);
            cmd.drumMap = v <= 2 ? v : 0;
        }
        return cmd;
    }
    if (d[0] == ManufacturerYamaha && n >= 7 && (d[1] & 0xF0) == 0x10 && d[2] == ModelXg) {
        // 43 1n 4C a1 a2 a3 value: XG System On (00 00 7E 00), All Parameter Reset
        // (00 00 7F 00), Master Volume (00 00 04 vv).
        const int a1 = d[3], a2 = d[4], a3 = d[5], v = d[6];
        if (a1 == 0 && a2 == 0 && (a3 == 0x7E || a3 == 0x7F)) cmd.kind = SysExCommand::Kind::XgReset;
        else if (a1 == 0 && a2 == 0 && a3 == 0x04) {
            cmd.kind = SysExCommand::Kind::MasterVolume;
            cmd.level = static_cast<float>(v & 0x7F) / 127.0f;
        }
        return cmd;
    }
    return cmd;
}

}  // namespace quavrel
