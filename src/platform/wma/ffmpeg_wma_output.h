// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One WMA audio stream into one ASF file through libavcodec's WMA encoder and
// libavformat's ASF muxer. PCM arrives in blocks of any length; the layer cuts it
// into the encoder's frame size, converts it to the encoder's planar float and places
// each block at the sample its time stamp names.
#include <cstdint>
#include <string>

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/wma/wma_layer.h"

namespace quavrel::wma {

class FFmpegOutput final : public Output {
public:
    // Null when the ASF muxer is missing.
    static std::unique_ptr<FFmpegOutput> Create();
    explicit FFmpegOutput(FormatContextPtr muxer);
    ~FFmpegOutput() override;

    bool SetProfile(const StreamProfile& profile, std::string& reason) override;
    bool SetOutputFileName(const std::string& path, std::string& reason) override;
    bool BeginWriting(std::string& reason) override;
    bool WriteSample(const std::uint8_t* data, std::size_t bytes, std::int64_t time, std::string& reason) override;
    bool EndWriting(std::string& reason) override;

private:
    enum class State { Empty, Profiled, FileOpen, Writing, Ended };

    bool AppendSilence(std::int64_t samples, std::string& reason);
    // Hands the filled part of the frame to the encoder and muxes what comes out.
    bool EncodeFrame(std::string& reason);
    // Sends `frame` (null: end of stream) and writes every packet the encoder returns.
    bool Encode(AVFrame* frame, std::string& reason);
    // Writes the packet held back; `trim` samples of padding are taken off its duration.
    bool WriteHeld(std::int64_t trim, std::string& reason);
    bool PrepareFrame(std::string& reason);

    FormatContextPtr muxer_;
    CodecContextPtr encoder_;
    FramePtr frame_;
    PacketPtr packet_;
    // The newest packet is held back until the next one (or the end) arrives, so that the
    // last one can be shortened by the silence that filled up the final frame: the file
    // then lasts as long as the PCM it was given.
    PacketPtr held_;
    std::int64_t padding_ = 0;  // samples of silence added to the final frame
    AVStream* stream_ = nullptr;
    State state_ = State::Empty;
    int channels_ = 0;
    int sampleRate_ = 0;
    int inputBytes_ = 0;   // bytes per input sample (one channel)
    int frameSize_ = 0;    // samples per encoder frame
    int packetSize_ = 0;   // ASF data packet size chosen for this stream
    int filled_ = 0;       // samples in frame_ not yet encoded
    std::int64_t samplesQueued_ = 0;  // samples accepted so far, silence of gaps included
    std::int64_t nextPts_ = 0;
    bool endResult_ = false;
    std::string endReason_;
};

}  // namespace quavrel::wma
