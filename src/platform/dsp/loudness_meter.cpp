#include "platform/dsp/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quavrel {

void LoudnessMeter::Free::operator()(ebur128_state* s) const { ebur128_destroy(&s); }

LoudnessMeter::LoudnessMeter(int sampleRate, int channels, Peaks peaks) : channels_(channels), peaks_(peaks) {
    const int mode = EBUR128_MODE_I | (peaks ? EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK : 0);
    state_.reset(ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sampleRate), mode));
    if (!state_) throw std::runtime_error("Cannot start the loudness measurement");
    // A mono output is heard on both speakers: measured as such, it reads as loud as the
    // stereo it was mixed from.
    if (channels == 1) ebur128_set_channel(state_.get(), 0, EBUR128_DUAL_MONO);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add(const float* interleaved, std::size_t frames) {
    if (frames > 0) ebur128_add_frames_float(state_.get(), interleaved, frames);
}

double LoudnessMeter::integratedLufs() const {
    double lufs = -HUGE_VAL;
    if (ebur128_loudness_global(state_.get(), &lufs) != EBUR128_SUCCESS) return -HUGE_VAL;
    return lufs;
}

// The larger of the channels' peaks, by libebur128's per-channel `read`.
double LoudnessMeter::largest(int (*read)(ebur128_state*, unsigned, double*)) const {
    if (!peaks_) return 0.0;
    double peak = 0.0;
    for (int c = 0; c < channels_; ++c) {
        double v = 0.0;
        if (read(state_.get(), static_cast<unsigned>(c), &v) == EBUR128_SUCCESS) peak = std::max(peak, v);
    }
    return peak;
}

double LoudnessMeter::samplePeak() const { return largest(ebur128_sample_peak); }

double LoudnessMeter::truePeak() const { return largest(ebur128_true_peak); }

}  // namespace quavrel
