// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quavrel {

void LoudnessMeter::Free::operator()(ebur128_state* s) const { ebur128_destroy(&s); }

LoudnessMeter::LoudnessMeter(int sampleRate, int channels, Peaks peaks) : channels_(channels) {
    // A mono signal is one channel of weight 1.0 (ITU-R BS.1770-4, which EBU R 128 and
    // ReplayGain 2.0 measure by), as FFmpeg's ebur128 filter measures it without its dualmono
    // option: a stereo pair whose second channel is silent gives exactly that.
    if (channels == 1 || channels == 2) {
        try {
            pair_.emplace(sampleRate, 1);
        } catch (const std::invalid_argument& e) {
            throw std::runtime_error(e.what());
        }
    } else {
        state_.reset(ebur128_init(static_cast<unsigned>(std::max(channels, 0)), static_cast<unsigned long>(sampleRate),
                                  EBUR128_MODE_I));
        if (!state_) throw std::runtime_error("Cannot start the loudness measurement");
    }
    if (peaks) peaks_.emplace(channels);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(const float* interleaved, std::size_t frames) {
    if (frames == 0) return;
    if (channels_ == 2) {
        pair_->add(interleaved, frames, 2, 0);
    } else if (channels_ == 1) {
        if (padded_.size() < 2 * frames) padded_.assign(2 * frames, 0.0f);
        for (std::size_t f = 0; f < frames; ++f) padded_[2 * f] = interleaved[f];
        pair_->add(padded_.data(), frames, 2, 0);
    } else {
        ebur128_add_frames_float(state_.get(), interleaved, frames);
    }
    if (peaks_) peaks_->add(interleaved, frames);
}

double LoudnessMeter::integratedLufs() const {
    if (pair_) return pair_->integratedLufs(0);
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state_.get(), &lufs) != EBUR128_SUCCESS) return -HUGE_VAL;
    return lufs;
}

double LoudnessMeter::samplePeak() const { return peaks_ ? peaks_->samplePeak() : 0.0; }

double LoudnessMeter::truePeak() const { return peaks_ ? peaks_->truePeak() : 0.0; }

}  // namespace quavrel
