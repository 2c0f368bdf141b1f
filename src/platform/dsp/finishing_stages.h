// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stages every rendered stream passes before it is written or heard: a gain (1 unless
// the loudness is normalised), the headroom guard (PeakLimiter) and the end fade. The
// limiter's look-ahead is hidden here: frames come out with the same numbering as they
// went in, the first ones once enough has gone in, the last ones through drain().
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dsp/end_fade.h"
#include "platform/dsp/peak_limiter.h"

namespace quavrel {

class FinishingStages {
public:
    // `detectChannels` > 0 links the limiter to the first that many samples of each frame
    // (see PeakLimiter::setDetectChannels): the mix of a frame that carries its parts too.
    FinishingStages(int sampleRate, int channels, int detectChannels = 0);

    int channels() const { return channels_; }
    // Most frames one process() or drain() call writes: its input plus the look-ahead.
    std::size_t MaxOutputFrames(std::size_t inputFrames) const { return inputFrames + limiter_.latencyFrames(); }
    void setGain(float gain) { gain_ = gain; }
    // The headroom guard's ceiling (dBFS; PeakLimiter::DefaultCeilingDb unless set).
    void setCeiling(double ceilingDb) { limiter_.setCeiling(ceilingDb); }
    // Where the stream ends for the fade (negative: no fade).
    void setFadeEnd(std::int64_t endFrame) { fade_.setEnd(endFrame); }
    // How many frames the fade lasts (0: the short one that only avoids a click).
    void setFadeLength(std::int64_t frames) { fade_.setLength(frames); }
    // Takes `frames` input frames (may be modified in place) and writes the frames that are
    // ready to `out`; returns how many. Allocates nothing.
    std::size_t process(float* in, std::size_t frames, float* out);
    // After the last input: writes the frames still held (the look-ahead); returns how many.
    std::size_t drain(float* out);
    // Starts a new stream at frame `first` (after a seek).
    void reset(std::int64_t first = 0);

private:
    int channels_;
    float gain_ = 1.0f;
    PeakLimiter limiter_;
    EndFade fade_;
    std::size_t skip_;             // limiter output still to drop (its initial delay)
    std::int64_t next_ = 0;        // stream frame of the next output frame
    std::vector<float> silence_;   // look-ahead frames of zeros for drain()
};

}  // namespace quavrel
