// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/loudness_meter.h"

#include <cmath>
#include <stdexcept>

namespace quavrel {

void LoudnessMeter::Free::operator()(ebur128_state* s) const { ebur128_destroy(&s); }

LoudnessMeter::LoudnessMeter(int sampleRate, int channels, Peaks peaks) {
    state_.reset(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate), EBUR128_MODE_I));
    if (!state_) throw std::runtime_error("Cannot start the loudness measurement");
    // A mono output is heard on both speakers: measured as such, it reads as loud as the
    // stereo it was mixed from.
    if (channels == 1) ebur128_set_channel(state_.get(), 0, EBUR128_DUAL_MONO);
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
