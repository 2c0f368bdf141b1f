// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/sample_converter.h"

#include "platform/dsp/loudness_meter.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quavrel {

int BytesPerSample(int code) {
    switch (code) {
        case sfInt8: return 1;
        case sfInt16: return 2;
        case sfInt24: return 3;
        case sfInt32: case sfFloat32: return 4;
        default: return 0;
    }
}

namespace {

float readSample(const std::uint8_t* p, int code) {
    switch (code) {
        case sfInt8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case sfInt16: return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        case sfInt24: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v / 8388608.0);
        }
        case sfInt32: {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            return static_cast<float>(v / 2147483648.0);
        }
        case sfFloat32: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
    return 0.0f;
}

// Scales to [-full, full - 1] with rounding (ties to even). A float sample times a power
// of two is exact, so a 16-bit source value comes out unchanged, and wider outputs keep
// the float's precision.
std::int64_t quantise(double v, double full) {
    const double scaled = std::nearbyint(v * full);
    return static_cast<std::int64_t>(std::clamp(scaled, -full, full - 1));
}

}  // namespace

void FloatToInt16(const float* in, std::int16_t* out, std::size_t samples) {
    for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int16_t>(quantise(in[i], 32768.0));
}

SampleConverter::SampleConverter(int srcRate, int dstRate, int srcChannels, int dstChannels, int srcCode,
                                 int dstCode)
    : srcChannels_(srcChannels), dstChannels_(dstChannels), srcCode_(srcCode), dstCode_(dstCode) {
    if (srcRate < 1000 || srcRate > 192000 || dstRate < 1000 || dstRate > 192000)
        throw std::runtime_error("Unsupported sample rate conversion " + std::to_string(srcRate) + " -> " +
                                 std::to_string(dstRate));
    if (srcChannels < 1 || srcChannels > 2 || dstChannels < 1 || dstChannels > 2)
        throw std::runtime_error("Unsupported channel count");
    if (!BytesPerSample(srcCode) || !BytesPerSample(dstCode))
        throw std::runtime_error("Unsupported sample format");
    srcFrameBytes_ = static_cast<std::size_t>(BytesPerSample(srcCode) * srcChannels);
    dstFrameBytes_ = static_cast<std::size_t>(BytesPerSample(dstCode) * dstChannels);

    const std::size_t maxInFrames = MaxInputBytes / srcFrameBytes_;
    mixed_.resize(maxInFrames * dstChannels);
    maxOutFrames_ = maxInFrames;
    if (srcRate != dstRate) {
        // Generous bound: the ratio plus the filter's delay line released on flush.
        maxOutFrames_ = static_cast<std::size_t>(std::ceil(maxInFrames * (double(dstRate) / srcRate))) + 4096;
        resampled_.resize(maxOutFrames_ * dstChannels);
        soxr_error_t err = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
        const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
        resampler_ = soxr_create(srcRate, dstRate, static_cast<unsigned>(dstChannels), &err, &io, &q, nullptr);
        if (!resampler_ || err) {
            soxr_delete(resampler_);
            throw std::runtime_error(std::string("Cannot create the rate converter: ") + (err ? err : "unknown"));
        }
    }
}

SampleConverter::~SampleConverter() { soxr_delete(resampler_); }

std::size_t SampleConverter::process(const std::uint8_t* in, std::size_t inBytes, std::uint8_t* out) {
    inBytes = std::min(inBytes, MaxInputBytes);
    const std::size_t frames = inBytes / srcFrameBytes_;
    const int bps = BytesPerSample(srcCode_);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::uint8_t* p = in + f * srcFrameBytes_;
        const float l = readSample(p, srcCode_);
        const float r = srcChannels_ == 2 ? readSample(p + bps, srcCode_) : l;
        if (dstChannels_ == 1) {
            mixed_[f] = srcChannels_ == 2 ? (l + r) * 0.5f : l;
        } else {
            mixed_[2 * f] = l;
            mixed_[2 * f + 1] = r;
        }
    }
    if (!resampler_) return emit(mixed_.data(), frames, out);

    std::size_t done = 0;
    soxr_process(resampler_, mixed_.data(), frames, nullptr, resampled_.data(), maxOutFrames_, &done);
    return emit(resampled_.data(), done, out);
}

std::size_t SampleConverter::flush(std::uint8_t* out) {
    if (!resampler_) return 0;
    std::size_t done = 0;
    soxr_process(resampler_, nullptr, 0, nullptr, resampled_.data(), maxOutFrames_, &done);
    return emit(resampled_.data(), done, out);
}

std::size_t SampleConverter::emit(const float* frames, std::size_t count, std::uint8_t* out) {
    if (meter_) meter_->add(frames, count);
    const std::size_t samples = count * static_cast<std::size_t>(dstChannels_);
    for (std::size_t i = 0; i < samples; ++i) {
        const double v = frames[i];
        switch (dstCode_) {
            case sfInt8: {
                // Triangular dither of one 8-bit step hides the quantisation distortion.
                auto next = [this] {
                    ditherState_ = ditherState_ * 1664525u + 1013904223u;
                    return (ditherState_ >> 8) / 16777216.0;
                };
                const double dither = (next() - next()) / 128.0;
                out[i] = static_cast<std::uint8_t>(quantise(v + dither, 128.0) + 128);
                break;
            }
            case sfInt16: {
                std::int16_t s;
                FloatToInt16(frames + i, &s, 1);
                out[2 * i] = static_cast<std::uint8_t>(s);
                out[2 * i + 1] = static_cast<std::uint8_t>(s >> 8);
                break;
            }
            case sfInt24: {
                const auto s = static_cast<std::int32_t>(quantise(v, 8388608.0));
                out[3 * i] = static_cast<std::uint8_t>(s);
                out[3 * i + 1] = static_cast<std::uint8_t>(s >> 8);
                out[3 * i + 2] = static_cast<std::uint8_t>(s >> 16);
                break;
            }
            case sfInt32: {
                const auto s = static_cast<std::int32_t>(quantise(v, 2147483648.0));
                std::memcpy(out + 4 * i, &s, 4);
                break;
            }
            case sfFloat32: {
                const float f = frames[i];
                std::memcpy(out + 4 * i, &f, 4);
                break;
            }
        }
    }
    return count * dstFrameBytes_;
}

}  // namespace quavrel
