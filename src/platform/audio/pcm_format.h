// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PCM layout handed to a writer (the fields of a Windows WAVEFORMATEX).
#include <cstdint>

namespace quavrel {

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr std::uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;

struct WAVEFORMATEX {
    std::uint16_t wFormatTag = 0;
    std::uint16_t nChannels = 0;
    std::uint32_t nSamplesPerSec = 0;
    std::uint32_t nAvgBytesPerSec = 0;
    std::uint16_t nBlockAlign = 0;
    std::uint16_t wBitsPerSample = 0;
    std::uint16_t cbSize = 0;
    bool operator==(const WAVEFORMATEX&) const = default;
};

}  // namespace quavrel
