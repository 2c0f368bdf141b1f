// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MIDI numbers that the renderer acts on and that any reader who must follow the renderer
// (the stem planner) has to read the same way.

namespace quavrel {

inline constexpr int DrumChannelInPort = 9;  // the tenth channel of each port plays drums
inline constexpr int ControlBankSelect = 0;
// XG selects drum kits with bank MSB 127 (and SFX kits with 126) on any part.
inline constexpr int XgDrumBankSfx = 126;
inline constexpr int XgDrumBank = 127;

}  // namespace quavrel
