// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/peak_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quavrel {

namespace {

// The estimate between samples can be off by a little; the gain aims this much lower.
constexpr float EstimateMargin = 0.98f;
// Once the released envelope is this close to 1 it is 1, so that the limiter turns idle.
constexpr double UnitySnap = 1e-5;

}  // namespace

PeakLimiter::PeakLimiter(int sampleRate, int channels, double ceilingDb, double lookaheadMs, double releaseMs)
    : channels_(std::max(1, channels)), detect_(channels_) {
    window_ = std::max<std::size_t>(EstimateAhead + 1,
                                    static_cast<std::size_t>(std::lround(sampleRate * lookaheadMs / 1000.0)));
    latency_ = window_ - 1 + EstimateAhead;
    setCeiling(ceilingDb);
    release_ = 1.0 - std::exp(-1.0 / std::max(1.0, sampleRate * releaseMs / 1000.0));

    line_.resize((latency_ + ChunkFrames) * channels_);
    minValue_.resize(window_ + 1);
    minIndex_.resize(window_ + 1);
    envRing_.resize(window_);
    reset();
}

void PeakLimiter::setCeiling(double ceilingDb) {
    ceiling_ = static_cast<float>(std::pow(10.0, ceilingDb / 20.0));
    target_ = ceiling_ * EstimateMargin;
    // No estimate can exceed the largest nearby sample times the largest tap sum.
    idleBelow_ = target_ / between_.bound();
}

void PeakLimiter::setDetectChannels(int channels) { detect_ = std::clamp(channels, 1, channels_); }

void PeakLimiter::reset() {
    std::fill(line_.begin(), line_.end(), 0.0f);
    std::fill(envRing_.begin(), envRing_.end(), 1.0);
    envSum_ = static_cast<double>(window_);
    envAt_ = 0;
    envelope_ = 1.0;
    unityRun_ = window_;
    minHead_ = 0;
    minCount_ = 0;
    counter_ = 0;
    lastBetween_ = 0.0f;
}

void PeakLimiter::process(const float* in, float* out, std::size_t frames) {
    const std::size_t stride = static_cast<std::size_t>(channels_);
    while (frames > 0) {
        const std::size_t n = std::min(frames, ChunkFrames);
        processChunk(in, out, n);
        in += n * stride;
        out += n * stride;
        frames -= n;
    }
}

void PeakLimiter::processChunk(const float* in, float* out, std::size_t frames) {
    const std::size_t stride = static_cast<std::size_t>(channels_);
    float* line = line_.data();
    std::memcpy(line + latency_ * stride, in, frames * stride * sizeof(float));

    if (idleFor(frames)) {
        // Nothing here can reach the ceiling: the gain path stays at exactly 1.
        std::memcpy(out, line, frames * stride * sizeof(float));
        minCount_ = 0;
        unityRun_ += frames;
        counter_ += frames;
        lastBetween_ = 0.0f;
    } else {
        for (std::size_t run = 0; run < frames; run += QuietRunFrames) {
            const std::size_t end = std::min(frames, run + QuietRunFrames);
            // A run whose frames and estimates (all taps around them, and around the frame
            // before the run, whose estimate the run's first frame also weighs) stay below
            // the ceiling needs no reduction of its own: the same gains without estimating.
            const float* from = line + (run + window_ - 2 - InterSamplePeaks::Before) * stride;
            const float* to = line + (end + window_ - 1 + InterSamplePeaks::After) * stride;
            const bool quiet = loudestDetected(from, to) <= idleBelow_;
            for (std::size_t k = run; k < end; ++k) {
                const float gain = nextGain(quiet ? 1.0f : requiredGain(line + (k + window_ - 1) * stride));
                const float* src = line + k * stride;
                float* dst = out + k * stride;
                if (gain == 1.0f) {
                    for (std::size_t c = 0; c < stride; ++c) dst[c] = src[c];
                } else {
                    const std::size_t detect = static_cast<std::size_t>(detect_);
                    for (std::size_t c = 0; c < detect; ++c) dst[c] = std::clamp(src[c] * gain, -ceiling_, ceiling_);
                    for (std::size_t c = detect; c < stride; ++c) dst[c] = src[c] * gain;
                }
            }
            // The last estimate was below the ceiling, which is all the next frame asks of it.
            if (quiet) lastBetween_ = 0.0f;
        }
    }
    std::memmove(line, line + frames * stride, latency_ * stride * sizeof(float));
}

// True when the gain path is at rest and every frame this chunk evaluates (with the taps
// around them) is too quiet to need any reduction.
bool PeakLimiter::idleFor(std::size_t frames) const {
    if (unityRun_ < window_) return false;
    const std::size_t stride = static_cast<std::size_t>(channels_);
    const float* from = line_.data() + (window_ - 1 - InterSamplePeaks::Before) * stride;
    const float* to = line_.data() + (latency_ + frames) * stride;
    return loudestDetected(from, to) <= idleBelow_;
}

// Only the channels the gain follows can make it work: with wide frames (a mix and its
// parts) the parts are not scanned at all, and a part louder than its mix does not keep
// the limiter from resting.
float PeakLimiter::loudestDetected(const float* from, const float* to) const {
    return InterSamplePeaks::Loudest(from, to, static_cast<std::size_t>(detect_), static_cast<std::size_t>(channels_));
}

float PeakLimiter::requiredGain(const float* frame) {
    float peak = lastBetween_;
    for (int c = 0; c < detect_; ++c) peak = std::max(peak, std::abs(frame[c]));
    lastBetween_ = between_.between(frame, static_cast<std::size_t>(detect_), static_cast<std::size_t>(channels_));
    peak = std::max(peak, lastBetween_);
    return peak > target_ ? target_ / peak : 1.0f;
}

float PeakLimiter::nextGain(float required) {
    // The smallest required gain among the last window_ frames.
    const std::size_t cap = minValue_.size();
    while (minCount_ > 0 && minValue_[(minHead_ + minCount_ - 1) % cap] >= required) --minCount_;
    minValue_[(minHead_ + minCount_) % cap] = required;
    minIndex_[(minHead_ + minCount_) % cap] = counter_;
    ++minCount_;
    while (minIndex_[minHead_] + window_ <= counter_) {
        minHead_ = (minHead_ + 1) % cap;
        --minCount_;
    }
    ++counter_;
    const float held = minValue_[minHead_];

    if (held < envelope_) {
        envelope_ = held;
    } else {
        envelope_ += (held - envelope_) * release_;
        if (held >= 1.0f && envelope_ > 1.0 - UnitySnap) envelope_ = 1.0;
    }
    envSum_ += envelope_ - envRing_[envAt_];
    envRing_[envAt_] = envelope_;
    envAt_ = (envAt_ + 1) % window_;
    unityRun_ = envelope_ == 1.0 ? unityRun_ + 1 : 0;
    if (unityRun_ >= window_) {
        envSum_ = static_cast<double>(window_);  // exact again after any rounding drift
        return 1.0f;
    }
    return static_cast<float>(std::min(1.0, envSum_ / static_cast<double>(window_)));
}

}  // namespace quavrel
