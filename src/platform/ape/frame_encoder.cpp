// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/frame_encoder.h"

#include "platform/ape/ape_format.h"
#include "platform/ape/crc32.h"

namespace quavrel::ape {

namespace {
inline std::int32_t SampleAt(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Flags the reference encoder sets: silent frames carry no residuals, and a stereo frame
// whose channels are identical is coded as one channel.
std::uint32_t ChooseFlags(const std::uint8_t* pcm, std::size_t blocks, int channels) {
    const std::size_t bytes = blocks * static_cast<std::size_t>(channels) * 2;
    bool silent = true;
    for (std::size_t i = 0; i < bytes && silent; ++i) silent = pcm[i] == 0;
    if (silent) return channels == 1 ? FrameMonoSilence : FrameStereoSilence;
    if (channels == 1) return 0;
    for (std::size_t i = 0; i < blocks; ++i)
        if (pcm[4 * i] != pcm[4 * i + 2] || pcm[4 * i + 1] != pcm[4 * i + 3]) return 0;
    return FramePseudoStereo;
}
}  // namespace

FrameEncoder::FrameEncoder(int channels, int level)
    : channels_(channels), filtersY_(level), filtersX_(level) {}

void FrameEncoder::Encode(const std::uint8_t* pcm, std::size_t blocks, std::vector<std::uint8_t>& out) {
    const std::size_t pcmBytes = blocks * static_cast<std::size_t>(channels_) * 2;
    const std::uint32_t flags = ChooseFlags(pcm, blocks, channels_);

    logical_.clear();
    logical_.reserve(pcmBytes + pcmBytes / 8 + 64);
    // The CRC word is the standard CRC shifted right once; its top bit says flags follow.
    PutBigEndian32(logical_, (Crc32(pcm, pcmBytes) >> 1) | (flags ? 0x80000000u : 0u));
    if (flags) PutBigEndian32(logical_, flags);

    RangeEncoder rc(logical_);
    predictorY_.Reset();
    predictorX_.Reset();
    filtersY_.Reset();
    filtersX_.Reset();
    coderY_.Reset();
    coderX_.Reset();
    if (flags == FrameMonoSilence || flags == FrameStereoSilence) {
        // Nothing but the flush.
    } else if (channels_ == 1 || flags == FramePseudoStereo) {
        EncodeMono(pcm, blocks, channels_ * 2, rc);
    } else {
        EncodeStereo(pcm, blocks, rc);
    }
    rc.Finish();
    while (logical_.size() % 4 != 0) logical_.push_back(0);

    // The file stores each 32-bit word little-endian, i.e. every group of four reversed.
    const std::size_t start = out.size();
    out.resize(start + logical_.size());
    for (std::size_t i = 0; i < logical_.size(); i += 4) {
        out[start + i] = logical_[i + 3];
        out[start + i + 1] = logical_[i + 2];
        out[start + i + 2] = logical_[i + 1];
        out[start + i + 3] = logical_[i];
    }
}

void FrameEncoder::EncodeMono(const std::uint8_t* pcm, std::size_t blocks, int stride, RangeEncoder& rc) {
    y_.resize(blocks);
    for (std::size_t n = 0; n < blocks; ++n) y_[n] = SampleAt(pcm + n * static_cast<std::size_t>(stride));
    predictorY_.CompressMono(y_.data(), blocks);
    filtersY_.Compress(y_.data(), blocks);
    for (std::size_t n = 0; n < blocks; ++n) coderY_.Encode(rc, y_[n]);
}

void FrameEncoder::EncodeStereo(const std::uint8_t* pcm, std::size_t blocks, RangeEncoder& rc) {
    y_.resize(blocks);
    x_.resize(blocks);
    // Side and mid: Y = ch1 - ch0, X = ch0 + Y/2 (division toward zero).
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::int32_t ch0 = SampleAt(pcm + 4 * n);
        const std::int32_t ch1 = SampleAt(pcm + 4 * n + 2);
        y_[n] = ch1 - ch0;
        x_[n] = ch0 + y_[n] / 2;
    }
    // Y is predicted with the previous block's X as cross input, X with the same block's Y.
    // Both inputs are known in advance, so each stream runs through its chain on its own.
    std::int32_t previousX = 0;
    for (std::size_t n = 0; n < blocks; ++n) {
        const std::int32_t x = x_[n];
        const std::int32_t y = y_[n];
        y_[n] = predictorY_.Compress(y, previousX);
        x_[n] = predictorX_.Compress(x, y);
        previousX = x;
    }
    filtersY_.Compress(y_.data(), blocks);
    filtersX_.Compress(x_.data(), blocks);
    for (std::size_t n = 0; n < blocks; ++n) {
        coderY_.Encode(rc, y_[n]);
        coderX_.Encode(rc, x_[n]);
    }
}

}  // namespace quavrel::ape
