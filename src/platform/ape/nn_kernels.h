// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two inner loops of the adaptive FIR filters, on 16-bit data: a dot product summed
// modulo 2^32 and a coefficient update that wraps at 16 bits. The widest instruction set
// the processor offers is picked once, at first use; every variant gives identical results.
#include <cstdint>

namespace quavrel::ape {

struct NNKernels {
    // Sum of w[j] * d[j] for j < n, modulo 2^32; n is a multiple of 16.
    std::int32_t (*dot)(const std::int16_t* w, const std::int16_t* d, int n);
    // w[j] += a[j] (wrapping at 16 bits); n is a multiple of 16.
    void (*add)(std::int16_t* w, const std::int16_t* a, int n);
    // w[j] -= a[j] (wrapping at 16 bits); n is a multiple of 16.
    void (*sub)(std::int16_t* w, const std::int16_t* a, int n);
    const char* name;
};

const NNKernels& BestNNKernels();
// The plain C++ form, for checking the others against.
const NNKernels& PortableNNKernels();

}  // namespace quavrel::ape
