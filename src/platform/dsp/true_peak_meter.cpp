// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/true_peak_meter.h"

#include <algorithm>

namespace quavrel {

namespace {

constexpr std::size_t Before = InterSamplePeaks::Before;
constexpr std::size_t After = InterSamplePeaks::After;

}  // namespace

TruePeakMeter::TruePeakMeter(int channels)
    : channels_(static_cast<std::size_t>(std::max(1, channels))), line_(channels_, Before, After) {}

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
    samplePeak_ = std::max(samplePeak_, InterSamplePeaks::Loudest(interleaved, interleaved + frames * channels_));
    line_.add(interleaved, frames, [&](const std::vector<float>& line, std::size_t first, std::size_t last) {
        truePeak_ = std::max(samplePeak_, scan(line, first, last, truePeak_));
    });
}

float TruePeakMeter::truePeak() const {
    float peak = truePeak_;
    line_.finish([&](const std::vector<float>& line, std::size_t first, std::size_t last) {
        peak = scan(line, first, last, peak);
    });
    return std::max(samplePeak_, peak);
}

}  // namespace quavrel
