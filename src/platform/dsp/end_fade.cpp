// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/end_fade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quavrel {

EndFade::EndFade(int sampleRate, int channels, double ms)
    : channels_(channels),
      shortFrames_(std::max<std::int64_t>(1, std::llround(sampleRate * ms / 1000.0))),
      fadeFrames_(shortFrames_) {}

void EndFade::apply(float* data, std::size_t frames, std::int64_t first) const {
    if (end_ < 0) return;
    const std::int64_t start = end_ - fadeFrames_;
    const std::int64_t from = std::max(first, start);
    const std::int64_t to = std::min(first + static_cast<std::int64_t>(frames), end_);
    for (std::int64_t f = from; f < to; ++f) {
        // 1 just before the fade, exactly 0 on the last frame.
        const double x = static_cast<double>(f - start + 1) / static_cast<double>(fadeFrames_);
        const auto gain = static_cast<float>(0.5 * (1.0 + std::cos(std::numbers::pi * x)));
        float* frame = data + (f - first) * channels_;
        for (int c = 0; c < channels_; ++c) frame[c] *= gain;
    }
}

}  // namespace quavrel
