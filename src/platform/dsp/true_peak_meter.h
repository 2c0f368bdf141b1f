// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sample peak and true peak (the peak between samples, by 4x oversampling) of a float
// stream, fed block by block. Only the stretches that could beat the peak found so far are
// oversampled: an estimate never exceeds the loudest sample among its taps times the
// filter's bound, so quiet stretches after a loud one cost one comparison per sample.
#include <cstddef>
#include <vector>

#include "platform/dsp/filter_line.h"
#include "platform/dsp/inter_sample_peaks.h"

namespace quavrel {

class TruePeakMeter {
public:
    explicit TruePeakMeter(int channels);

    void add(const float* interleaved, std::size_t frames);
    // Linear, 1.0 = full scale. The true peak treats the stream as followed by silence.
    float samplePeak() const { return samplePeak_; }
    float truePeak() const;

private:
    static constexpr std::size_t RunFrames = 64;  // points checked against the peak at once

    // Oversamples the points q in [first, last) of line_ whose taps could beat `peak`.
    float scan(const std::vector<float>& line, std::size_t first, std::size_t last, float peak) const;

    std::size_t channels_;
    InterSamplePeaks between_;
    FilterLine line_;
    float samplePeak_ = 0.0f;
    float truePeak_ = 0.0f;
};

}  // namespace quavrel
