// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AAC-LC in an MPEG-4 audio file (.m4a) through FFmpeg's own AAC encoder and MP4 muxer.
// Takes interleaved 32-bit float PCM in blocks of any length and cuts it into the
// encoder's frames. The file records the encoder delay and the padding of the last frame
// in an edit list, so a decoder gives back the frames written; its index goes to the
// front when the file is complete ("faststart"), so players can start before the end of
// a download. Lives on the thread that writes it.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace quavrel::aac {

struct M4ASettings {
    int sampleRate = 44100;  // 8000..96000
    int channels = 2;        // 1 or 2
    int bitrateKbps = 192;
};

// The highest bit rate AAC can carry at `sampleRate` with `channels`: 6144 bits per channel
// per frame of 1024 samples. A higher one asked for is held at this.
int MaxBitrateKbps(int sampleRate, int channels);

class M4AOutput {
public:
    // Sets up the encoder and the muxer and creates `path` (used as a plain file name,
    // whatever it contains). Null, with the reason, when a step fails; no file is left then.
    static std::unique_ptr<M4AOutput> Create(const std::string& path, const M4ASettings& settings,
                                             std::string& reason);
    ~M4AOutput();
    M4AOutput(const M4AOutput&) = delete;
    M4AOutput& operator=(const M4AOutput&) = delete;

    // Encodes `frames` interleaved frames of native floats (any alignment).
    bool Write(const void* interleaved, std::size_t frames, std::string& reason);
    // Codes the rest, completes and closes the file. Runs once; later calls answer the
    // first result.
    bool Finish(std::string& reason);

    // After Finish: the samples the encoder put in front (its delay), the samples given to
    // it, and the samples its packets code (delay, audio and the padding of the last frame).
    struct Gapless {
        int delay = 0;
        std::int64_t samples = 0;
        std::int64_t coded = 0;
    };
    Gapless gapless() const { return {encoder_ ? encoder_->initial_padding : 0, nextPts_, codedSamples_}; }

private:
    M4AOutput() = default;
    bool Open(const std::string& path, const M4ASettings& settings, std::string& reason);
    bool PrepareFrame(std::string& reason);
    bool EncodeFrame(std::string& reason);
    // Sends `frame` (null: end of stream) and muxes every packet the encoder returns.
    bool Encode(AVFrame* frame, std::string& reason);

    ffmpeg::FormatContextPtr muxer_;
    ffmpeg::CodecContextPtr encoder_;
    ffmpeg::FramePtr frame_;
    ffmpeg::PacketPtr packet_;
    AVStream* stream_ = nullptr;
    int channels_ = 0;
    int frameSize_ = 0;  // samples per encoder frame
    int filled_ = 0;     // samples in frame_ not yet encoded
    std::int64_t nextPts_ = 0;
    std::int64_t codedSamples_ = 0;
    bool headerWritten_ = false;
    bool finished_ = false;
    bool finishResult_ = false;
    std::string finishReason_;
};

}  // namespace quavrel::aac
