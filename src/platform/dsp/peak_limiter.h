// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A look-ahead peak limiter over interleaved float frames: the headroom guard of every
// render. It watches the sample peaks and the peaks between samples (estimated by 4x
// oversampling), and lowers the gain smoothly ahead of any frame that would exceed the
// ceiling, so that no sample and (within the estimate's margin) no reconstructed peak
// goes beyond it. Where nothing comes near the ceiling it is idle: the output is the input
// delayed by latencyFrames(), bit for bit.
//
// Gain path: the gain each frame needs, the minimum over the look-ahead window (so the
// gain is down before the peak arrives), an exponential release back up, and a moving
// average over the window (a smooth attack). Every step keeps the gain at or below what
// each frame in its window needs, which is why the ceiling holds.
#include <cstddef>
#include <vector>

#include "platform/dsp/inter_sample_peaks.h"

namespace quavrel {

class PeakLimiter {
public:
    static constexpr double DefaultCeilingDb = -1.0;
    static constexpr double DefaultLookaheadMs = 3.0;
    static constexpr double DefaultReleaseMs = 80.0;

    PeakLimiter(int sampleRate, int channels, double ceilingDb = DefaultCeilingDb,
                double lookaheadMs = DefaultLookaheadMs, double releaseMs = DefaultReleaseMs);

    // The output lags the input by this many frames (the look-ahead and the estimate's span).
    std::size_t latencyFrames() const { return latency_; }
    // Linked limiting: the gain follows the first `channels` samples of each frame only and
    // is applied to every sample of it (the mix of a frame that also carries its parts, so
    // that the parts still add up to the limited mix). Those samples keep the ceiling; the
    // others are scaled by the same gain, never clipped.
    void setDetectChannels(int channels);
    // The linear ceiling no output sample exceeds.
    float ceiling() const { return ceiling_; }
    // Moves the ceiling (dBFS), for a stream written again with less headroom used; keeps
    // the limiter's state (call reset() for a new stream).
    void setCeiling(double ceilingDb);
    // Limits `frames` frames; `in` and `out` may be the same buffer. Allocates nothing.
    void process(const float* in, float* out, std::size_t frames);
    // Forgets everything: silent history, full gain (after a seek).
    void reset();

private:
    static constexpr std::size_t ChunkFrames = 1024;
    static constexpr std::size_t QuietRunFrames = 64;  // frames checked for quiet at once
    // Frames the estimate between q and q+1 reads past q.
    static constexpr std::size_t EstimateAhead = InterSamplePeaks::After;

    void processChunk(const float* in, float* out, std::size_t frames);
    bool idleFor(std::size_t frames) const;
    float loudestDetected(const float* from, const float* to) const;
    float requiredGain(const float* frame);
    float nextGain(float required);

    int channels_;
    int detect_;           // channels the gain follows (and keeps under the ceiling)
    std::size_t window_;   // look-ahead frames
    std::size_t latency_;  // window_ - 1 + EstimateAhead
    float ceiling_;        // what no sample may exceed
    float target_;         // ceiling with a margin for the estimate's error
    float idleBelow_;      // a frame this quiet cannot need gain reduction
    double release_;       // per-frame release coefficient
    InterSamplePeaks between_;
    std::vector<float> line_;     // latency_ frames of history, then the chunk's new frames

    // Gain path state.
    std::vector<float> minValue_;        // monotonic queue of required gains (ring)
    std::vector<std::size_t> minIndex_;
    std::size_t minHead_ = 0, minCount_ = 0;
    std::vector<double> envRing_;         // the last window_ envelope values
    std::size_t envAt_ = 0;
    double envSum_ = 0.0;
    double envelope_ = 1.0;            // double: the release creeps up in steps below float's resolution
    std::size_t unityRun_ = 0;           // envelope values equal to 1 in a row
    std::size_t counter_ = 0;            // frames through the gain path
    float lastBetween_ = 0.0f;           // estimate between the previous frame and this one
};

}  // namespace quavrel
