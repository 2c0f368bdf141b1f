// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fixed facts of the Monkey's Audio file version this encoder writes (3.99, file version 3990):
// sizes of the fixed header parts, compression levels and the frame length each level uses.
#include <cstdint>

namespace quavrel::ape {

inline constexpr std::uint16_t FileVersion = 3990;
inline constexpr std::uint32_t DescriptorBytes = 52;
inline constexpr std::uint32_t HeaderBytes = 24;

// Header format flag: no WAV header is stored; the decompressor builds one.
inline constexpr std::uint16_t FlagCreateWavHeader = 32;

// Frame flags (written after the CRC word when any is set).
inline constexpr std::uint32_t FrameMonoSilence = 1;    // mono: every sample is 0
inline constexpr std::uint32_t FrameStereoSilence = 3;  // stereo: both channels are all 0
inline constexpr std::uint32_t FramePseudoStereo = 4;   // stereo: both channels are identical

enum CompressionLevel : int {
    LevelFast = 1000,
    LevelNormal = 2000,
    LevelHigh = 3000,
    LevelExtraHigh = 4000,
    LevelInsane = 5000,
};

inline constexpr bool IsValidLevel(int level) {
    return level == LevelFast || level == LevelNormal || level == LevelHigh || level == LevelExtraHigh ||
           level == LevelInsane;
}

// Blocks (one sample per channel) in every frame but the last, as the reference encoder
// uses them; decoders refuse much longer frames.
inline constexpr std::uint32_t BlocksPerFrame(int level) {
    return level == LevelExtraHigh ? 73728u * 4 : level == LevelInsane ? 73728u * 16 : 73728u;
}

}  // namespace quavrel::ape
