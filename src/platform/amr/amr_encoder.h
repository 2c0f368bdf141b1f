// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AMR speech encoders: narrow-band over libopencore-amrnb, wide-band over
// libvo-amrwbenc. One 20 ms frame of 16-bit mono PCM in, one AMR storage-format frame
// (its header byte included) out. The bit rate chosen at creation selects the codec mode.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace quavrel {

class AmrEncoder {
public:
    enum class Band { Narrow, Wide };  // 8000 Hz / 16000 Hz

    // The largest encoded frame: wide-band 23.85 kbit/s, 60 bytes of speech plus the header.
    static constexpr std::size_t MaxFrameBytes = 61;

    // Throws std::invalid_argument when `bitRate` (bit/s) is not a rate of the band and
    // std::runtime_error when the library cannot set up an encoder.
    static std::unique_ptr<AmrEncoder> Create(Band band, int bitRate);
    virtual ~AmrEncoder() = default;

    // 160 (narrow-band) or 320 (wide-band) samples per 20 ms frame.
    virtual std::size_t SamplesPerFrame() const = 0;
    // Encodes one frame of SamplesPerFrame() samples into `out` (MaxFrameBytes long).
    // Returns the number of bytes placed there, or 0 when the encoder failed.
    virtual std::size_t EncodeFrame(const std::int16_t* pcm, std::uint8_t* out) = 0;
};

}  // namespace quavrel
