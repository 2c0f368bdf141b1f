// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/low_rate_peaks.h"

#include <algorithm>
#include <cmath>

#include "platform/dsp/sample_converter.h"

namespace quavrel {

LowRatePeaks::LowRatePeaks(int sampleRate, int channels)
    : channels_(static_cast<std::size_t>(std::max(1, channels))), peaks_(channels) {
    const int factor = (MeasuredRate + sampleRate - 1) / std::max(1, sampleRate);
    up_ = std::make_unique<SampleConverter>(sampleRate, sampleRate * factor, channels, channels, sfFloat32, sfFloat32);
    out_.resize(up_->MaxOutputBytes());
}

LowRatePeaks::~LowRatePeaks() = default;

void LowRatePeaks::measure(std::size_t bytes) {
    peaks_.add(reinterpret_cast<const float*>(out_.data()), bytes / (sizeof(float) * channels_));
}

void LowRatePeaks::add(const float* interleaved, std::size_t frames) {
    for (std::size_t i = 0; i < frames * channels_; ++i) samplePeak_ = std::max(samplePeak_, std::abs(interleaved[i]));
    // The converter takes at most MaxInputBytes at once, in whole frames.
    const std::size_t most = SampleConverter::MaxInputBytes / (sizeof(float) * channels_);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(most, frames - done);
        const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved + done * channels_);
        measure(up_->process(in, n * channels_ * sizeof(float), out_.data()));
        done += n;
    }
}

double LowRatePeaks::truePeak() {
    if (!flushed_) {
        flushed_ = true;
        measure(up_->flush(out_.data()));
    }
    return std::max<double>(samplePeak_, peaks_.truePeak());
}

}  // namespace quavrel
