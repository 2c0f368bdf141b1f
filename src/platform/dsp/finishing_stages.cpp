// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/finishing_stages.h"

#include <cstring>

namespace quavrel {

FinishingStages::FinishingStages(int sampleRate, int channels, int detectChannels)
    : channels_(channels),
      limiter_(sampleRate, channels),
      fade_(sampleRate, channels),
      skip_(limiter_.latencyFrames()),
      silence_(limiter_.latencyFrames() * static_cast<std::size_t>(channels), 0.0f) {
    if (detectChannels > 0) limiter_.setDetectChannels(detectChannels);
}

void FinishingStages::reset(std::int64_t first) {
    limiter_.reset();
    skip_ = limiter_.latencyFrames();
    next_ = first;
}

std::size_t FinishingStages::process(float* in, std::size_t frames, float* out) {
    const std::size_t stride = static_cast<std::size_t>(channels_);
    if (gain_ != 1.0f)
        for (std::size_t i = 0; i < frames * stride; ++i) in[i] *= gain_;
    limiter_.process(in, out, frames);
    const std::size_t dropped = std::min(skip_, frames);
    skip_ -= dropped;
    const std::size_t ready = frames - dropped;
    if (dropped > 0 && ready > 0) std::memmove(out, out + dropped * stride, ready * stride * sizeof(float));
    fade_.apply(out, ready, next_);
    next_ += static_cast<std::int64_t>(ready);
    return ready;
}

std::size_t FinishingStages::drain(float* out) {
    // The held frames: those the limiter still delays, less any never released at all.
    const std::size_t held = limiter_.latencyFrames() - skip_;
    limiter_.process(silence_.data(), out, limiter_.latencyFrames());
    const std::size_t stride = static_cast<std::size_t>(channels_);
    if (skip_ > 0 && held > 0) std::memmove(out, out + skip_ * stride, held * stride * sizeof(float));
    skip_ = limiter_.latencyFrames();
    fade_.apply(out, held, next_);
    next_ += static_cast<std::int64_t>(held);
    return held;
}

}  // namespace quavrel
