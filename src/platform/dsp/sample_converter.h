// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns interleaved PCM of one layout, rate and channel count into another: channel
// mixing (stereo to mono averages, mono to stereo duplicates), rate conversion through
// libsoxr when the rates differ, and sample-format conversion (8-bit output dithered).
// This is the one place where float samples become integers: the render pipeline hands it
// the synthesiser's float frames, and the preview's 16-bit output uses FloatToInt16.
// Buffers are sized once at construction; nothing is allocated per block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct soxr;

namespace quavrel {

class LoudnessMeter;

// Sample layout codes shared with the MIDI source and the render pipeline.
enum SampleFormatCode : int {
    sfInvalidSource = 0,
    sfInt8 = 1,
    sfInt16 = 2,
    sfInt24 = 4,
    sfInt32 = 8,
    sfFloat32 = 16,
    sfInvalidOutput = -1,
};

int BytesPerSample(int code);  // 0 for an invalid code

// Float (full scale 1.0) to signed 16-bit, rounded to nearest (ties to even) and clamped:
// the same rounding as SampleConverter's 16-bit output.
void FloatToInt16(const float* in, std::int16_t* out, std::size_t samples);

class SampleConverter {
public:
    // The largest input block the pipeline hands over (one source read).
    static constexpr std::size_t MaxInputBytes = 16384;

    // Throws std::runtime_error for rates outside 1000..192000, channels other than 1..2
    // or an invalid sample code.
    SampleConverter(int srcRate, int dstRate, int srcChannels, int dstChannels, int srcCode, int dstCode);
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // Converts one block (whole source frames, at most MaxInputBytes). Returns the number
    // of bytes written to `out`, which must hold MaxOutputBytes().
    std::size_t process(const std::uint8_t* in, std::size_t inBytes, std::uint8_t* out);
    // Hands out what the rate converter still holds. Call once, at the end.
    std::size_t flush(std::uint8_t* out);
    // Hands every output frame, as float just before it becomes the writer's format, to
    // `meter` as well (null: none). The meter must outlive the conversions.
    void measureWith(LoudnessMeter* meter) { meter_ = meter; }
    // An upper bound of one process() or flush() call's output.
    std::size_t MaxOutputBytes() const { return maxOutFrames_ * dstFrameBytes_; }

private:
    std::size_t emit(const float* frames, std::size_t count, std::uint8_t* out);

    int srcChannels_, dstChannels_, srcCode_, dstCode_;
    std::size_t srcFrameBytes_, dstFrameBytes_;
    std::size_t maxOutFrames_;
    soxr* resampler_ = nullptr;          // null when the rates are equal
    std::vector<float> mixed_;           // source frames as float, in output channels
    std::vector<float> resampled_;
    LoudnessMeter* meter_ = nullptr;
    std::uint32_t ditherState_ = 0x9E3779B9u;  // fixed seed: identical input gives identical output
};

}  // namespace quavrel
