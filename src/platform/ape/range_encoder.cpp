// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/range_encoder.h"

namespace quavrel::ape {

namespace {
// The overflow model: symbols 0..20 with these frequencies, 21..62 and the escape (63)
// with frequency 1 each; 65536 in all.
constexpr std::uint32_t ModelCum[21] = {0,     19578, 36160, 48417, 56323, 60899, 63265,
                                        64435, 64971, 65232, 65351, 65416, 65447, 65466,
                                        65476, 65482, 65485, 65488, 65490, 65491, 65492};
constexpr std::uint32_t ModelFreq[21] = {19578, 16582, 12257, 7906, 4576, 2366, 1170, 536, 261, 119, 65,
                                         31,    19,    10,    6,    3,    3,    2,    1,   1,   1};
constexpr std::uint32_t EscapeSymbol = 63;
}  // namespace

void RangeEncoder::Release(std::uint32_t carry) {
    out_.push_back(static_cast<std::uint8_t>(pending_ + carry));
    // A carry turns the postponed 0xFF bytes into 0x00.
    const std::uint8_t fill = carry ? 0x00 : 0xFF;
    out_.insert(out_.end(), help_, fill);
    help_ = 0;
}

void RangeEncoder::ShiftOut() {
    if (low_ < (0xFFu << Shift)) {
        Release(0);
        pending_ = static_cast<std::uint8_t>(low_ >> Shift);
    } else if (low_ & Top) {
        Release(1);
        pending_ = static_cast<std::uint8_t>(low_ >> Shift);
    } else {
        // The top byte is 0xFF: whether a carry will reach it is not known yet.
        ++help_;
    }
    low_ = (low_ << 8) & (Top - 1);
    range_ <<= 8;
}

void RangeEncoder::Finish() {
    Normalize();
    // Round low up to the next multiple of 2^23: still inside [low, low + range).
    const std::uint32_t t = (low_ >> Shift) + 1;
    Release(t > 0xFF ? 1 : 0);
    out_.push_back(static_cast<std::uint8_t>(t));
    out_.insert(out_.end(), 3, 0x00);
}

void ResidualCoder::Encode(RangeEncoder& rc, std::int32_t value) {
    // Fold the sign in: 0, 1, -1, 2, -2 ... -> 0, 1, 2, 3, 4 ...
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint32_t x = value > 0 ? 2 * v - 1 : 0u - 2 * v;

    std::uint32_t pivot = ksum_ >> 5;
    if (pivot == 0) pivot = 1;
    const std::uint32_t overflow = x / pivot;
    const std::uint32_t base = x % pivot;
    ksum_ += ((x + 1) >> 1) - ((ksum_ + 16) >> 5);

    if (overflow < EscapeSymbol) {
        if (overflow <= 20)
            rc.EncodeSymbol(ModelFreq[overflow], ModelCum[overflow]);
        else
            rc.EncodeSymbol(1, 65472 + overflow);
    } else {
        rc.EncodeSymbol(1, 65535);
        rc.EncodeRaw16(overflow >> 16);
        rc.EncodeRaw16(overflow & 0xFFFF);
    }

    if (pivot < 0x10000) {
        rc.EncodeUniform(base, pivot);
    } else {
        // A pivot wider than 16 bits is sent as a high and a low digit.
        int shift = 0;
        while ((pivot >> shift) > 0xFFFF) ++shift;
        rc.EncodeUniform(base >> shift, (pivot >> shift) + 1);
        rc.EncodeUniform(base & ((1u << shift) - 1), 1u << shift);
    }
}

}  // namespace quavrel::ape
