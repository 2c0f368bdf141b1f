// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// True peak of a stream below 48 kHz (AMR's 8 and 16 kHz, 44.1 kHz) as a meter that
// oversamples to 192 kHz reads it: at 8 kHz a 4x estimate (32 kHz) misses up to 0.2 dB of
// the peaks between samples of content near the band edge. Every sample interval is
// interpolated straight to a grid of at least 192 kHz (8 kHz: 24 points per sample, 16 kHz:
// 12, 44.1 kHz: 5) by one fixed polyphase filter, its points computed side by side so that
// the compiler vectorises them. As in TruePeakMeter, only the stretches that could beat the
// peak found so far are interpolated. Fed block by block; read at the end.
#include <cstddef>
#include <vector>

#include "platform/dsp/filter_line.h"

namespace quavrel {

class LowRatePeaks {
public:
    // Streams at this rate or above are measured by TruePeakMeter's 4x estimate.
    static constexpr int MeasuredRate = 48000;
    // The grid every interval is read on, at least (FFmpeg's ebur128 meter resamples to it).
    static constexpr int GridRate = 192000;
    // Taps of the interpolation filter per point, at the stream's rate.
    static constexpr int Taps = 32;
    // The points between frame q and q+1 read frames q - Before .. q + After.
    static constexpr int Before = Taps / 2 - 1;
    static constexpr int After = Taps - 1 - Before;

    LowRatePeaks(int sampleRate, int channels);

    void add(const float* interleaved, std::size_t frames);
    // Linear, 1.0 = full scale: the stream's own largest sample, and the true peak (at least
    // that). The true peak treats the stream as followed by silence.
    double samplePeak() const { return samplePeak_; }
    double truePeak() const;

private:
    // Four points side by side: the compiler turns their sums into vector multiply-adds.
    using Lanes = float __attribute__((vector_size(16)));
    static constexpr std::size_t LaneCount = 4;
    static constexpr std::size_t RunFrames = 32;  // frames checked against the peak at once
    static constexpr int QuickTaps = 12;
    static constexpr int QuickBefore = QuickTaps / 2 - 1;
    static constexpr int MostPoints = GridRate / 8000;
    static constexpr std::size_t NearFrames = 4;  // the frames nearest an interval, two each side

    // The largest point between frames q and q+1 of `frame` over all channels, or `peak`
    // when none can beat it; `loudest` is the loudest sample any of its taps reads.
    float between(const float* frame, float peak, float loudest) const;
    // Interpolates the intervals q in [first, last) of `line` that could beat `peak`.
    float scan(const std::vector<float>& line, std::size_t first, std::size_t last, float peak) const;
    // Four points of one channel: `taps` [count] x 4, `x` the first tap's sample.
    Lanes points(const Lanes* taps, std::size_t count, const float* x) const;

    std::size_t channels_;
    int points_;                 // per sample interval, the sample itself included
    std::vector<Lanes> taps_;    // [group of four points][tap]; points past the last are zero
    std::size_t groups_;
    // The points at fifths of the interval by the filter, and by its central QuickTaps taps
    // alone, whose points differ from those by at most quickError_ times the loudest sample:
    // they find, cheaply, the intervals worth every point (see between()).
    std::vector<Lanes> fifths_;
    std::vector<Lanes> quick_;
    float quickError_ = 0.0f;
    float bound_ = 1.0f;         // no point exceeds the loudest of its taps times this
    float nearBound_ = 0.0f;     // nor the loudest near frame times this plus the loudest other times farBound_
    float farBound_ = 0.0f;
    FilterLine line_;
    float samplePeak_ = 0.0f;
    float truePeak_ = 0.0f;
};

}  // namespace quavrel
