// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/true_peak_meter.h"

#include <algorithm>

namespace quavrel {

namespace {

constexpr std::size_t Before = InterSamplePeaks::Before;
constexpr std::size_t After = InterSamplePeaks::After;

}  // namespace

// The stream starts after silence: Before silent frames stand in for its history.
TruePeakMeter::TruePeakMeter(int channels)
    : channels_(static_cast<std::size_t>(std::max(1, channels))), line_(Before * channels_, 0.0f) {}

float TruePeakMeter::scan(const std::vector<float>& line, std::size_t first, std::size_t last, float peak) const {
    const float bound = between_.bound();
    for (std::size_t run = first; run < last; run += RunFrames) {
        const std::size_t end = std::min(last, run + RunFrames);
        // Every sample any point of this run reads.
        const float* from = line.data() + (run - Before) * channels_;
        const float* to = line.data() + (end + After) * channels_;
        if (InterSamplePeaks::Loudest(from, to) * bound <= peak) continue;
        for (std::size_t q = run; q < end; ++q) peak = std::max(peak, between_.between(line.data() + q * channels_, channels_));
    }
    return peak;
}

void TruePeakMeter::add(const float* interleaved, std::size_t frames) {
    if (frames == 0) return;
    const std::size_t count = frames * channels_;
    samplePeak_ = std::max(samplePeak_, InterSamplePeaks::Loudest(interleaved, interleaved + count));
    line_.insert(line_.end(), interleaved, interleaved + count);
    // Points Before .. total - After - 1 have all their taps now.
    const std::size_t total = line_.size() / channels_;
    if (total < Before + After + 1) return;
    const std::size_t last = total - After;
    truePeak_ = std::max(samplePeak_, scan(line_, Before, last, truePeak_));
    // What the next points still need: Before frames of history and the pending frames.
    line_.erase(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>((last - Before) * channels_));
}

float TruePeakMeter::truePeak() const {
    // The pending points, with silence after the stream's end.
    std::vector<float> tail(line_);
    tail.resize(tail.size() + After * channels_, 0.0f);
    const std::size_t last = tail.size() / channels_ - After;
    return std::max(samplePeak_, scan(tail, Before, last, truePeak_));
}

}  // namespace quavrel
