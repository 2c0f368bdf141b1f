// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loudness of a float stream by ITU-R BS.1770 / EBU R128: integrated loudness, and
// optionally sample and true peak (our TruePeakMeter: libebur128's own true-peak mode
// oversamples every sample and costs several times the loudness measurement itself).
// Mono and stereo go through PartsLoudness (the same measurement as libebur128, about four
// times faster per sample than its generic channel loop); other layouts through libebur128.
// Fed block by block; read at the end. A mono stream is measured as one channel (weight
// 1.0), not as dual mono.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <ebur128.h>  // ebur128_state is a typedef of an unnamed struct: no forward declaration

#include "platform/dsp/parts_loudness.h"
#include "platform/dsp/true_peak_meter.h"

namespace quavrel {

class LoudnessMeter {
public:
    enum Peaks : bool { LoudnessOnly = false, WithPeaks = true };

    // Throws std::runtime_error when this layout cannot be measured.
    LoudnessMeter(int sampleRate, int channels, Peaks peaks = WithPeaks);
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    void add(const float* interleaved, std::size_t frames);
    // LUFS; -HUGE_VAL for silence (nothing above the absolute gate).
    double integratedLufs() const;
    // Linear, 1.0 = full scale; 0 without peaks.
    double samplePeak() const;
    double truePeak() const;

private:
    struct Free {
        void operator()(ebur128_state* s) const;
    };
    int channels_;
    std::optional<PartsLoudness> pair_;          // mono and stereo
    std::unique_ptr<ebur128_state, Free> state_;  // any other layout
    std::vector<float> padded_;                   // a mono block as pairs with a silent second channel
    std::optional<TruePeakMeter> peaks_;
};

}  // namespace quavrel
