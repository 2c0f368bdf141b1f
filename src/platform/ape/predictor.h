// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed first-order filter and the sign-adaptive predictor that turn one stream of
// values into residuals. The stereo form also predicts from a second, cross-channel input;
// the mono form has none. All arithmetic wraps at 32 bits, as the decoder's does.
#include <cstddef>
#include <cstdint>

namespace quavrel::ape {

class Predictor {
public:
    Predictor() { Reset(); }
    void Reset();

    // Residual of `value`, with `cross` as the cross-channel input (0 in mono).
    std::int32_t Compress(std::int32_t value, std::int32_t cross);
    // The mono form over a whole stream, in place.
    void CompressMono(std::int32_t* values, std::size_t count);

private:
    std::int32_t lastValue_;  // stage-1 memory of the stream
    std::int32_t lastCross_;  // stage-1 memory of the cross input
    std::int32_t a_[4];       // L[n-1] and its first differences
    std::int32_t b_[5];       // B[n] and its first differences
    std::int32_t coeffA_[4];
    std::int32_t coeffB_[5];
};

}  // namespace quavrel::ape
