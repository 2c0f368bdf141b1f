// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial number of an Ogg stream we write: a hash (FNV-1a) of the stream's first audio,
// never a random number, so that the same input gives the same file byte for byte on every
// run, whichever thread encodes it. Different pieces still get different serials.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace quavrel {

inline int OggStreamSerial(const void* firstAudio, std::size_t bytes) {
    const auto* data = static_cast<const std::uint8_t*>(firstAudio);
    const std::size_t count = std::min<std::size_t>(bytes, 65536);
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ data[i]) * 16777619u;
    return static_cast<int>(hash & 0x7fffffff);
}

}  // namespace quavrel
