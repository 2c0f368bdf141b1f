// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/nn_filter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/ape/ape_format.h"

namespace quavrel::ape {

namespace {
inline std::int16_t Saturate16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}
}  // namespace

NNFilter::NNFilter(int order, int shift, const NNKernels& kernels)
    : order_(order), shift_(shift), kernels_(kernels) {
    weights_.resize(static_cast<std::size_t>(order_));
    inputs_.resize(static_cast<std::size_t>(order_ + Window));
    steps_.resize(static_cast<std::size_t>(order_ + Window));
    Reset();
}

void NNFilter::Reset() {
    average_ = 0;
    std::fill(weights_.begin(), weights_.end(), 0);
    std::fill(inputs_.begin(), inputs_.end(), 0);
    std::fill(steps_.begin(), steps_.end(), 0);
    pos_ = order_;
}

void NNFilter::Compress(std::int32_t* values, std::size_t count) {
    const std::uint32_t rounding = 1u << (shift_ - 1);
    std::int16_t* const inputs = inputs_.data();
    std::int16_t* const steps = steps_.data();
    std::int16_t* const weights = weights_.data();
    for (std::size_t n = 0; n < count; ++n) {
        const std::int32_t v = values[n];
        const std::uint32_t acc = static_cast<std::uint32_t>(kernels_.dot(weights, inputs + pos_ - order_, order_));
        const std::int32_t prediction = static_cast<std::int32_t>(acc + rounding) >> shift_;
        const std::int32_t e =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(prediction));

        // Adapt with the window as it was before this step (sign-sign update).
        if (e > 0)
            kernels_.add(weights, steps + pos_ - order_, order_);
        else if (e < 0)
            kernels_.sub(weights, steps + pos_ - order_, order_);

        inputs[pos_] = Saturate16(v);
        const std::int64_t magnitude = std::llabs(std::int64_t{v});
        std::int16_t step = 0;
        if (v != 0) {
            step = magnitude > 3 * std::int64_t{average_}                  ? 32
                   : magnitude > std::int64_t{average_} + average_ / 3 ? 16
                                                                           : 8;
            if (v < 0) step = static_cast<std::int16_t>(-step);
        }
        steps[pos_] = step;
        average_ += static_cast<std::int32_t>((magnitude - average_) / 16);
        // Older steps count less: halved when 1, 2 and 8 samples old.
        steps[pos_ - 1] = static_cast<std::int16_t>(steps[pos_ - 1] >> 1);
        steps[pos_ - 2] = static_cast<std::int16_t>(steps[pos_ - 2] >> 1);
        steps[pos_ - 8] = static_cast<std::int16_t>(steps[pos_ - 8] >> 1);

        values[n] = e;
        if (++pos_ == order_ + Window) {
            std::memmove(inputs, inputs + Window, static_cast<std::size_t>(order_) * sizeof(std::int16_t));
            std::memmove(steps, steps + Window, static_cast<std::size_t>(order_) * sizeof(std::int16_t));
            pos_ = order_;
        }
    }
}

NNCascade::NNCascade(int level, const NNKernels& kernels) {
    switch (level) {
        case LevelNormal:
            filters_.emplace_back(16, 11, kernels);
            break;
        case LevelHigh:
            filters_.emplace_back(64, 11, kernels);
            break;
        case LevelExtraHigh:
            filters_.emplace_back(256, 13, kernels);
            filters_.emplace_back(32, 10, kernels);
            break;
        case LevelInsane:
            filters_.emplace_back(1280, 15, kernels);
            filters_.emplace_back(256, 13, kernels);
            filters_.emplace_back(16, 11, kernels);
            break;
        default:
            break;  // fast: no filter
    }
}

void NNCascade::Reset() {
    for (auto& f : filters_) f.Reset();
}

void NNCascade::Compress(std::int32_t* values, std::size_t count) {
    for (auto& f : filters_) f.Compress(values, count);
}

}  // namespace quavrel::ape
