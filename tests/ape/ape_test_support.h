// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Signals that stress the coder, a one-call encoder front and FFmpeg as the decoder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ape/ape_compress.h"

namespace quavrel::test {

using Pcm = std::vector<std::uint8_t>;

enum class Signal {
    Silence,
    Music,           // mixed tones with envelopes and a little noise
    Identical,       // music, the same on both channels
    Square,          // full-scale square wave, period 100; right channel inverted
    Noise,           // full-scale white noise
    Extremes,        // alternating +32767 / -32768 against each other
};
const char* SignalName(Signal s);

// `blocks` blocks of interleaved 16-bit little-endian PCM; the same seed gives the same bytes.
Pcm MakeSignal(Signal s, int channels, std::size_t blocks, std::uint32_t seed = 1);

WAVEFORMATEX Pcm16Format(int channels, int rate);

struct EncodeOptions {
    int level = 2000;
    std::uint32_t frameBlocks = 0;      // 0: the level's own frame length
    std::size_t chunkBytes = 8192;      // AddData block length (the render pipeline's)
    std::int64_t maxAudioBytes = -1;
};
// Encodes `pcm` into `path`; returns the first non-zero result (or 0).
int EncodeApe(const std::string& path, const Pcm& pcm, int channels, int rate, const EncodeOptions& options,
              std::string* error = nullptr);

// FFmpeg's decoder with the frame CRC check on and errors fatal. False (and `error` set)
// when ffmpeg fails.
bool DecodeWithFfmpeg(const std::string& path, Pcm& pcm, std::string* error = nullptr);

// The same for several files in one ffmpeg run (its start-up costs more than a small
// decode): input i is decoded into the raw file outputs[i]. False when any input fails.
bool DecodeAllWithFfmpeg(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// `ffprobe` answer for the first stream: "key=value" lines for `entries`.
std::string ProbeStream(const std::string& path, const std::string& entries);

// The MD5 of a finished .ape file as the format defines it (stored data after the seek table,
// then the header and the seek table), computed by the system's md5sum.
std::string FormatMd5(const std::string& path);
// The MD5 the file's descriptor carries, as hex.
std::string StoredMd5(const std::string& path);

std::uint32_t Le32(const std::string& bytes, std::size_t at);
std::uint16_t Le16(const std::string& bytes, std::size_t at);

}  // namespace quavrel::test
