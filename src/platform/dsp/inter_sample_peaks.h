// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Estimates of the signal between two samples, as a reconstruction (a DAC, a resampler,
// a decoder) would see it: the points a quarter, a half and three quarters of the way to
// the next frame by 4x oversampling with short windowed-sinc filters. Shared by the
// limiter (which keeps these points under its ceiling) and the true-peak meter.
#include <array>
#include <cstddef>

namespace quavrel {

class InterSamplePeaks {
public:
    static constexpr int Oversampling = 4;
    static constexpr int TapsPerPhase = 12;
    // The estimate between frame q and q+1 reads frames q - Before .. q + After.
    static constexpr int Before = 5;
    static constexpr int After = TapsPerPhase - 1 - Before;

    InterSamplePeaks();

    // The largest estimate, over all channels, between `frame` and the frame after it
    // (`frame` points into interleaved frames with Before frames before it and After after).
    // With `stride` larger than `channels`, frames hold other samples after the channels measured.
    float between(const float* frame, std::size_t channels, std::size_t stride = 0) const;
    // No estimate exceeds the loudest sample among its taps times this.
    float bound() const { return bound_; }
    // The loudest sample (absolute value) in [from, to): what bound() is multiplied by.
    static float Loudest(const float* from, const float* to);
    // The same over the first `channels` samples of each frame of `stride` samples in [from, to)
    // (`from` at a frame's start).
    static float Loudest(const float* from, const float* to, std::size_t channels, std::size_t stride);

private:
    std::array<float, (Oversampling - 1) * TapsPerPhase> phases_{};
    float bound_ = 1.0f;
};

}  // namespace quavrel
