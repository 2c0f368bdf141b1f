// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One adaptive FIR filter of the cascade the higher levels run on the predictor's
// residuals: 16-bit coefficients, a window of the last `order` inputs (saturated to 16 bits)
// and a window of adaptation steps that shrink as they age. The decoder rebuilds the same
// state from its outputs, so every step here mirrors it exactly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ape/nn_kernels.h"

namespace quavrel::ape {

class NNFilter {
public:
    // `order` is a multiple of 16; `shift` is the number of fraction bits (1..31).
    NNFilter(int order, int shift, const NNKernels& kernels = BestNNKernels());
    void Reset();

    // Replaces every value by this filter's output, in order.
    void Compress(std::int32_t* values, std::size_t count);

private:
    // How many steps run between two slides of the history windows back to the start.
    static constexpr int Window = 512;

    const int order_;
    const int shift_;
    const NNKernels& kernels_;
    std::int32_t average_ = 0;  // running average of the input magnitudes
    std::vector<std::int16_t> weights_;
    // Inputs and adaptation steps; the current step writes at index pos_, the window is
    // [pos_ - order_, pos_).
    std::vector<std::int16_t> inputs_;
    std::vector<std::int16_t> steps_;
    int pos_ = 0;
};

// The filters a level runs on each stream, largest first (the decoder undoes them in the
// opposite order).
class NNCascade {
public:
    explicit NNCascade(int level, const NNKernels& kernels = BestNNKernels());
    void Reset();
    void Compress(std::int32_t* values, std::size_t count);

private:
    std::vector<NNFilter> filters_;
};

}  // namespace quavrel::ape
