// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/datasets/stem_balance.h"

#include <algorithm>
#include <cmath>

#include "platform/dsp/parts_loudness.h"

namespace quavrel {

namespace {
constexpr std::size_t Stereo = 2;
constexpr double MaxGainDb = 40.0;
}  // namespace

StemBalance::StemBalance(int rate, int width, std::size_t balanced)
    : width_(width),
      parts_(static_cast<std::size_t>(std::max(0, width / 2 - 1))),
      loudness_(std::make_unique<PartsLoudness>(rate, std::min(balanced, parts_))),
      gainsDb_(parts_, 0.0),
      gains_(parts_, 1.0f) {}

StemBalance::~StemBalance() = default;

void StemBalance::measure(const float* wide, std::size_t frames) {
    if (loudness_->parts() > 0) loudness_->add(wide, frames, static_cast<std::size_t>(width_), Stereo);
}

void StemBalance::settle() {
    double sum = 0.0;
    std::size_t sounding = 0;
    for (std::size_t p = 0; p < loudness_->parts(); ++p)
        if (const double lufs = loudness_->integratedLufs(p); std::isfinite(lufs)) {
            sum += lufs;
            ++sounding;
        }
    if (sounding == 0) return;
    const double target = sum / static_cast<double>(sounding);
    for (std::size_t p = 0; p < loudness_->parts(); ++p)
        if (const double lufs = loudness_->integratedLufs(p); std::isfinite(lufs)) {
            gainsDb_[p] = std::clamp(target - lufs, -MaxGainDb, MaxGainDb);
            gains_[p] = static_cast<float>(std::pow(10.0, gainsDb_[p] / 20.0));
        }
}

void StemBalance::apply(float* wide, std::size_t frames) const {
    const auto width = static_cast<std::size_t>(width_);
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = wide + f * width;
        float left = 0.0f, right = 0.0f;
        for (std::size_t p = 0; p < parts_; ++p) {
            float* part = frame + Stereo + Stereo * p;
            part[0] *= gains_[p];
            part[1] *= gains_[p];
            left += part[0];
            right += part[1];
        }
        frame[0] = left;
        frame[1] = right;
    }
}

}  // namespace quavrel
