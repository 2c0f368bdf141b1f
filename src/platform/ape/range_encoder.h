// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The carry-propagating range coder of the frame payload. Bytes go out most significant
// first into a caller-owned buffer; the first byte is always 0 (decoders skip it).
#include <cstdint>
#include <vector>

namespace quavrel::ape {

class RangeEncoder {
public:
    explicit RangeEncoder(std::vector<std::uint8_t>& out) : out_(out) {}

    // One symbol of a model whose frequencies sum to 65536.
    void EncodeSymbol(std::uint32_t freq, std::uint32_t cum) {
        Normalize();
        const std::uint32_t t = range_ >> 16;
        range_ = t * freq;
        low_ += t * cum;
    }
    // 16 plain bits, 0 <= value < 65536.
    void EncodeRaw16(std::uint32_t value) {
        Normalize();
        range_ >>= 16;
        low_ += range_ * value;
    }
    // `value` uniform in [0, total), 1 <= total <= 65536.
    void EncodeUniform(std::uint32_t value, std::uint32_t total) {
        Normalize();
        const std::uint32_t t = range_ / total;
        range_ = t;
        low_ += t * value;
    }
    // Ends the frame: writes enough bytes that the decoder never reads past them.
    void Finish();

private:
    static constexpr std::uint32_t Top = 0x80000000u;
    static constexpr std::uint32_t Bottom = 0x00800000u;
    static constexpr int Shift = 23;

    void Normalize() {
        while (range_ <= Bottom) ShiftOut();
    }
    void ShiftOut();
    // Sends the cached byte (plus `carry`) and the postponed bytes behind it.
    void Release(std::uint32_t carry);

    std::vector<std::uint8_t>& out_;
    std::uint32_t low_ = 0;  // bit 31 holds a carry not yet passed on
    std::uint32_t range_ = Top;
    std::uint8_t pending_ = 0;  // the last byte, held back until no carry can reach it
    std::uint32_t help_ = 0;    // 0xFF bytes postponed behind the pending one
};

// The adaptive split of one residual stream into a modelled quotient ("overflow") and a
// uniformly coded remainder, with the pivot following the recent magnitudes ("ksum").
class ResidualCoder {
public:
    void Reset() { ksum_ = 16384; }
    void Encode(RangeEncoder& rc, std::int32_t value);

private:
    std::uint32_t ksum_ = 16384;
};

}  // namespace quavrel::ape
