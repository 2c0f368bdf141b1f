// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/predictor.h"

namespace quavrel::ape {

namespace {
inline std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
inline std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t Sign(std::int32_t v) { return (v > 0) - (v < 0); }
// Stage 1: v - 31/32 of the previous value.
inline std::int32_t ScaledFirstOrder(std::int32_t v, std::int32_t prev) {
    return Sub(v, Wrap(std::int64_t{31} * prev) >> 5);
}
// Sum of products modulo 2^32.
template <int N>
inline std::int32_t Dot(const std::int32_t* x, const std::int32_t* c) {
    std::uint32_t s = 0;
    for (int j = 0; j < N; ++j) s += static_cast<std::uint32_t>(x[j]) * static_cast<std::uint32_t>(c[j]);
    return static_cast<std::int32_t>(s);
}
}  // namespace

void Predictor::Reset() {
    lastValue_ = lastCross_ = 0;
    for (auto& v : a_) v = 0;
    for (auto& v : b_) v = 0;
    coeffA_[0] = 360;
    coeffA_[1] = 317;
    coeffA_[2] = -109;
    coeffA_[3] = 98;
    for (auto& v : coeffB_) v = 0;
}

std::int32_t Predictor::Compress(std::int32_t value, std::int32_t cross) {
    const std::int32_t l = ScaledFirstOrder(value, lastValue_);
    const std::int32_t bv = ScaledFirstOrder(cross, lastCross_);
    lastValue_ = value;
    lastCross_ = cross;

    // a_ already holds this block's vector {L[n-1], L[n-1] - L[n-2], ...}; b is built from
    // the current cross input and the previous block's differences.
    const std::int32_t a[4] = {a_[0], a_[1], a_[2], a_[3]};
    const std::int32_t b[5] = {bv, Sub(bv, b_[0]), b_[1], b_[2], b_[3]};

    const std::int32_t pa = Dot<4>(a, coeffA_);
    const std::int32_t pb = Dot<5>(b, coeffB_);
    const std::int32_t r = Sub(l, Wrap(std::int64_t{pa} + (pb >> 1)) >> 10);

    if (r != 0) {
        const std::int32_t s = Sign(r);
        for (int j = 0; j < 4; ++j) coeffA_[j] += Sign(a[j]) * s;
        for (int j = 0; j < 5; ++j) coeffB_[j] += Sign(b[j]) * s;
    }

    // Next block: a = {L[n], L[n] - L[n-1], older differences}.
    a_[3] = a[2];
    a_[2] = a[1];
    a_[1] = Sub(l, a[0]);
    a_[0] = l;
    for (int j = 0; j < 5; ++j) b_[j] = b[j];
    return r;
}

void Predictor::CompressMono(std::int32_t* values, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        const std::int32_t value = values[n];
        const std::int32_t l = ScaledFirstOrder(value, lastValue_);
        lastValue_ = value;
        const std::int32_t pa = Dot<4>(a_, coeffA_);
        const std::int32_t r = Sub(l, pa >> 10);
        if (r != 0) {
            const std::int32_t s = Sign(r);
            for (int j = 0; j < 4; ++j) coeffA_[j] += Sign(a_[j]) * s;
        }
        a_[3] = a_[2];
        a_[2] = a_[1];
        a_[1] = Sub(l, a_[0]);
        a_[0] = l;
        values[n] = r;
    }
}

}  // namespace quavrel::ape
