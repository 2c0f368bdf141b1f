// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/loudness_meter.h"

#include <cmath>
#include <stdexcept>

namespace quavrel {

void LoudnessMeter::Free::operator()(ebur128_state* s) const { ebur128_destroy(&s); }

LoudnessMeter::LoudnessMeter(int sampleRate, int channels, Peaks peaks) {
    state_.reset(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate), EBUR128_MODE_I));
    if (!state_) throw std::runtime_error("Cannot start the loudness measurement");
    // A mono signal is one channel of weight 1.0 (ITU-R BS.1770-4, which EBU R 128 and
    // ReplayGain 2.0 measure by): libebur128's default for a single channel, and FFmpeg's
    // ebur128 filter without its dualmono option.
    if (peaks) peaks_.emplace(channels);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(const float* interleaved, std::size_t frames) {
    if (frames == 0) return;
    ebur128_add_frames_float(state_.get(), interleaved, frames);
    if (peaks_) peaks_->add(interleaved, frames);
}

double LoudnessMeter::integratedLufs() const {
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state_.get(), &lufs) != EBUR128_SUCCESS) return -HUGE_VAL;
    return lufs;
}

double LoudnessMeter::samplePeak() const { return peaks_ ? peaks_->samplePeak() : 0.0; }

double LoudnessMeter::truePeak() const { return peaks_ ? peaks_->truePeak() : 0.0; }

}  // namespace quavrel
