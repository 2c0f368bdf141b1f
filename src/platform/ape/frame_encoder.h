// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns one frame of interleaved 16-bit PCM into the bytes stored in the file: the CRC word,
// the frame flags when any apply, and the range-coded residuals of the prediction chain,
// padded to whole 32-bit words and in file byte order. Every frame starts from fresh state,
// so frames are independent of each other.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ape/nn_filter.h"
#include "platform/ape/predictor.h"
#include "platform/ape/range_encoder.h"

namespace quavrel::ape {

class FrameEncoder {
public:
    // `channels` 1 or 2; `level` one of the compression levels.
    FrameEncoder(int channels, int level);

    // Appends the frame for `blocks` blocks of `pcm` (little-endian 16-bit) to `out`.
    void Encode(const std::uint8_t* pcm, std::size_t blocks, std::vector<std::uint8_t>& out);

private:
    void EncodeMono(const std::uint8_t* pcm, std::size_t blocks, int stride, RangeEncoder& rc);
    void EncodeStereo(const std::uint8_t* pcm, std::size_t blocks, RangeEncoder& rc);

    const int channels_;
    Predictor predictorY_, predictorX_;
    NNCascade filtersY_, filtersX_;
    ResidualCoder coderY_, coderX_;
    std::vector<std::int32_t> y_, x_;  // the two streams of the frame being encoded
    std::vector<std::uint8_t> logical_;  // the frame before the byte order is changed
};

}  // namespace quavrel::ape
