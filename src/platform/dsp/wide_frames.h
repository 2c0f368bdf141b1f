// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wide frames: a rendering with its parts apart holds, per frame, the stereo mix first and
// then each part's stereo pair (`width` samples in all).
#include <cstddef>
#include <vector>

namespace quavrel {

// The stereo mix of `count` wide frames: the frames themselves when they hold nothing else,
// else copied into `scratch` (grown as needed).
inline const float* MixOfWideFrames(const float* frames, std::size_t count, int width, std::vector<float>& scratch) {
    constexpr std::size_t Stereo = 2;
    if (width == static_cast<int>(Stereo)) return frames;
    if (scratch.size() < count * Stereo) scratch.resize(count * Stereo);
    const auto w = static_cast<std::size_t>(width);
    for (std::size_t f = 0; f < count; ++f) {
        scratch[f * Stereo] = frames[f * w];
        scratch[f * Stereo + 1] = frames[f * w + 1];
    }
    return scratch.data();
}

}  // namespace quavrel
