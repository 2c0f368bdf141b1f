// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/rehearsal_mix.h"

#include <cmath>

namespace quavrel {

const char* RehearsalModeName(RehearsalMode mode) {
    switch (mode) {
        case RehearsalMode::Forward: return "forward";
        case RehearsalMode::Pan: return "pan";
        case RehearsalMode::PanForward: return "pan-forward";
        case RehearsalMode::Minus: return "minus";
        case RehearsalMode::Solo: return "solo";
        default: return "off";
    }
}

std::string DescribeRehearsalMix(RehearsalMode mode, const std::string& part, int othersDb) {
    const std::string lowered = "the others at " + std::to_string(othersDb) + " dB";
    switch (mode) {
        case RehearsalMode::Forward: return part + " forward, " + lowered;
        case RehearsalMode::Pan: return part + " in the left channel, the others in the right";
        case RehearsalMode::PanForward: return part + " in the left channel, " + lowered + " in the right";
        case RehearsalMode::Minus: return "everything but " + part;
        case RehearsalMode::Solo: return part + " alone";
        default: return {};
    }
}

RehearsalMix::RehearsalMix(RehearsalMode mode, const std::vector<bool>& inPart, int othersDb) {
    const float lowered = static_cast<float>(std::pow(10.0, othersDb / 20.0));
    for (const bool part : inPart) {
        Weights w{0, 0, 0, 0};
        switch (mode) {
            case RehearsalMode::Forward: w.ll = w.rr = part ? 1.0f : lowered; break;
            case RehearsalMode::Minus: w.ll = w.rr = part ? 0.0f : 1.0f; break;
            case RehearsalMode::Solo: w.ll = w.rr = part ? 1.0f : 0.0f; break;
            case RehearsalMode::Pan:
            case RehearsalMode::PanForward: {
                // Folded to mono: a centred sound keeps its level on its side.
                const float others = mode == RehearsalMode::PanForward ? lowered : 1.0f;
                if (part) w.ll = w.rl = 0.5f;
                else w.lr = w.rr = 0.5f * others;
                break;
            }
            default: break;
        }
        weights_.push_back(w);
    }
}

void RehearsalMix::apply(const float* wide, std::size_t frames, std::size_t width, float* stereo) const {
    const std::size_t stems = std::min(weights_.size(), width / 2 - 1);
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = wide + f * width + 2;
        float left = 0.0f, right = 0.0f;
        for (std::size_t s = 0; s < stems; ++s) {
            const Weights& w = weights_[s];
            const float l = frame[2 * s], r = frame[2 * s + 1];
            left += w.ll * l + w.rl * r;
            right += w.lr * l + w.rr * r;
        }
        stereo[2 * f] = left;
        stereo[2 * f + 1] = right;
    }
}

}  // namespace quavrel
