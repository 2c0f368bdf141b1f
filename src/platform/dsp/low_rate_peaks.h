// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// True peak of a low-rate stream (AMR's 8 and 16 kHz) as a meter that oversamples to 192 kHz
// reads it: at 8 kHz a 4x estimate (32 kHz) misses up to 0.2 dB of the peaks between samples
// of content near the band edge. The stream is resampled (libsoxr, through SampleConverter)
// to a whole multiple of its rate at or above 48 kHz and measured there by TruePeakMeter.
// Fed block by block; read at the end.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsp/true_peak_meter.h"

namespace quavrel {

class SampleConverter;

class LowRatePeaks {
public:
    // Streams at this rate or above need no resampling for their true peak.
    static constexpr int MeasuredRate = 48000;

    LowRatePeaks(int sampleRate, int channels);
    ~LowRatePeaks();
    LowRatePeaks(const LowRatePeaks&) = delete;
    LowRatePeaks& operator=(const LowRatePeaks&) = delete;

    void add(const float* interleaved, std::size_t frames);
    // Linear, 1.0 = full scale: the stream's own largest sample, and the true peak (at least that).
    double samplePeak() const { return samplePeak_; }
    double truePeak();

private:
    void measure(std::size_t bytes);

    std::size_t channels_;
    std::unique_ptr<SampleConverter> up_;
    TruePeakMeter peaks_;
    std::vector<std::uint8_t> out_;
    float samplePeak_ = 0.0f;
    bool flushed_ = false;
};

}  // namespace quavrel
