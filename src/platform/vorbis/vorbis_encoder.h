// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quality-driven Vorbis encoding over libvorbisenc, packed into Ogg pages with libogg.
// Takes interleaved 32-bit float PCM and hands back finished Ogg bytes; the caller owns
// the file they go to. One encoder per output stream.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quavrel {

class VorbisEncoder {
public:
    // `quality` 0.0 (smallest) .. 1.0 (best). Opened() tells whether libvorbisenc accepted
    // the combination of channels, rate and quality; a stream that did not open refuses
    // every block.
    VorbisEncoder(int channels, int sampleRate, float quality);
    ~VorbisEncoder();
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    bool Opened() const { return opened_; }

    // Encodes `frames` interleaved frames of native floats (any alignment) and appends the
    // Ogg pages that became complete to `out`. False when the encoder failed.
    bool Write(const void* interleaved, std::size_t frames, std::vector<std::uint8_t>& out);
    // Ends the stream: appends the remaining pages, the last one marked end-of-stream.
    // False when the encoder failed. Nothing may be written afterwards.
    bool Close(std::vector<std::uint8_t>& out);

private:
    bool WriteHeaders(std::vector<std::uint8_t>& out);
    bool Drain(std::vector<std::uint8_t>& out);

    struct State;  // the libvorbis and libogg structures, released together
    std::unique_ptr<State> state_;
    int channels_;
    bool opened_ = false;
    bool headersWritten_ = false;
    bool closed_ = false;
};

}  // namespace quavrel
