// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/inter_sample_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace quavrel {

namespace {

float HannSinc(double distance, double halfWidth) {
    if (std::abs(distance) >= halfWidth) return 0.0f;
    const double x = std::numbers::pi * distance;
    const double sinc = distance == 0.0 ? 1.0 : std::sin(x) / x;
    const double window = 0.5 * (1.0 + std::cos(std::numbers::pi * distance / halfWidth));
    return static_cast<float>(sinc * window);
}

}  // namespace

InterSamplePeaks::InterSamplePeaks() {
    // Each phase normalised to unity gain at DC, so that a constant stays constant.
    for (int phase = 1; phase < Oversampling; ++phase) {
        float* taps = &phases_[static_cast<std::size_t>(phase - 1) * TapsPerPhase];
        double sum = 0.0;
        for (int t = 0; t < TapsPerPhase; ++t) {
            taps[t] = HannSinc(Before + double(phase) / Oversampling - t, TapsPerPhase / 2.0);
            sum += taps[t];
        }
        float absolute = 0.0f;
        for (int t = 0; t < TapsPerPhase; ++t) {
            taps[t] = static_cast<float>(taps[t] / sum);
            absolute += std::abs(taps[t]);
        }
        bound_ = std::max(bound_, absolute);
    }
}

float InterSamplePeaks::Loudest(const float* from, const float* to) {
    // Four samples at a time (a float maximum is not vectorised by the compiler on its own);
    // the largest is the same in any order.
    using Four = float __attribute__((vector_size(16)));
    const Four zero{};
    Four four{};
    const float* p = from;
    for (; to - p >= 4; p += 4) {
        Four v;
        std::memcpy(&v, p, sizeof v);
        v = v < zero ? -v : v;
        four = v > four ? v : four;
    }
    float loudest = std::max(std::max(four[0], four[1]), std::max(four[2], four[3]));
    for (; p < to; ++p) loudest = std::max(loudest, std::abs(*p));
    return loudest;
}

float InterSamplePeaks::Loudest(const float* from, const float* to, std::size_t channels, std::size_t stride) {
    if (channels >= stride) return Loudest(from, to);
    float loudest = 0.0f;
    for (const float* frame = from; frame < to; frame += stride)
        for (std::size_t c = 0; c < channels; ++c) loudest = std::max(loudest, std::abs(frame[c]));
    return loudest;
}

float InterSamplePeaks::between(const float* frame, std::size_t channels, std::size_t stride) const {
    if (stride < channels) stride = channels;
    const float* first = frame - Before * static_cast<std::ptrdiff_t>(stride);
    float peak = 0.0f;
    for (int phase = 0; phase < Oversampling - 1; ++phase) {
        const float* taps = &phases_[static_cast<std::size_t>(phase) * TapsPerPhase];
        for (std::size_t c = 0; c < channels; ++c) {
            float v = 0.0f;
            for (int t = 0; t < TapsPerPhase; ++t) v += taps[t] * first[static_cast<std::size_t>(t) * stride + c];
            peak = std::max(peak, std::abs(v));
        }
    }
    return peak;
}

}  // namespace quavrel
