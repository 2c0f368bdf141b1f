// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wma/ffmpeg_wma_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ffmpeg/encode_mux.h"
#include "platform/files/held_files.h"
#include "platform/wma/ffmpeg_wma_codecs.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace quavrel::wma {

namespace {

using ffmpeg::ErrorText;

// Integer PCM sample (little-endian, 8-bit unsigned or 16/24/32-bit signed) as a float in [-1, 1).
float SampleToFloat(const std::uint8_t* p, int bytes) {
    switch (bytes) {
        case 1: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 2: return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
        case 3: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: {
            const std::uint32_t u = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u)) / 2147483648.0);
        }
    }
}

// The ASF muxer never splits an audio frame between two data packets and pads whatever
// room is left, so a packet sized for a whole number of frames keeps the file at its
// bit rate. 17 bytes of payload header per frame, 20 for the packet header and slack.
int PacketSizeFor(int blockAlign) {
    const int perFrame = blockAlign + 17;
    const int frames = std::clamp(3200 / perFrame, 1, 63);
    return std::clamp(frames * perFrame + 20, 100, 65536);
}

}  // namespace

std::unique_ptr<FFmpegOutput> FFmpegOutput::Create() {
    ffmpeg::SilenceLibraryLog();
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "asf", nullptr) < 0 || !raw) return nullptr;
    return std::make_unique<FFmpegOutput>(FormatContextPtr(raw));
}

FFmpegOutput::FFmpegOutput(FormatContextPtr muxer) : muxer_(std::move(muxer)) {}

FFmpegOutput::~FFmpegOutput() = default;  // the muxer handle closes an open file

bool FFmpegOutput::SetProfile(const StreamProfile& profile, std::string& reason) {
    if (state_ != State::Empty) {
        reason = "the stream is already set up";
        return false;
    }
    const AVCodec* codec = FFmpegCodec(profile.codecIndex);
    if (!codec) {
        reason = "there is no WMA codec number " + std::to_string(profile.codecIndex);
        return false;
    }
    const WaveFormat& w = profile.format.wave;
    inputBytes_ = w.bitsPerSample / 8;
    if (w.bitsPerSample % 8 != 0 || inputBytes_ < 1 || inputBytes_ > 4) {
        reason = "unsupported input sample width " + std::to_string(w.bitsPerSample);
        return false;
    }
    encoder_ = OpenEncoder(codec, w.samplesPerSec, w.channels, profile.format.bitrate, &reason);
    if (!encoder_) return false;
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    channels_ = w.channels;
    sampleRate_ = w.samplesPerSec;
    frameSize_ = encoder_->frame_size;
    packetSize_ = PacketSizeFor(encoder_->block_align);

    stream_ = avformat_new_stream(muxer_.get(), nullptr);
    if (!stream_) {
        reason = "cannot add a stream to the file";
        return false;
    }
    stream_->time_base = encoder_->time_base;
    const int err = avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
    if (err < 0) {
        reason = ErrorText(err);
        return false;
    }
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    held_.reset(av_packet_alloc());
    if (!frame_ || !packet_ || !held_ || !PrepareFrame(reason)) {
        if (reason.empty()) reason = "out of memory";
        return false;
    }
    state_ = State::Profiled;
    return true;
}

bool FFmpegOutput::PrepareFrame(std::string& reason) {
    av_frame_unref(frame_.get());
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = sampleRate_;
    frame_->nb_samples = frameSize_;
    int err = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    if (err >= 0) err = av_frame_get_buffer(frame_.get(), 0);
    if (err < 0) {
        reason = ErrorText(err);
        return false;
    }
    return true;
}

bool FFmpegOutput::SetOutputFileName(const std::string& path, std::string& reason) {
    if (state_ != State::Profiled) {
        reason = "the stream is not set up";
        return false;
    }
    // "file:" keeps every name a plain path: no other protocol is ever chosen by what
    // the name contains. The name is passed whole; there is no length limit here. A
    // temporary output is written through the descriptor held since it was created.
    const std::string url = "file:" + PathToWrite(path);
    const int err = avio_open2(&muxer_->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
    if (err < 0) {
        reason = ErrorText(err);
        return false;
    }
    state_ = State::FileOpen;
    return true;
}

bool FFmpegOutput::BeginWriting(std::string& reason) {
    if (state_ != State::FileOpen) {
        reason = "no output file is open";
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "packet_size", packetSize_, 0);
    const int err = avformat_write_header(muxer_.get(), &options);
    av_dict_free(&options);
    if (err < 0) {
        reason = ErrorText(err);
        return false;
    }
    state_ = State::Writing;
    return true;
}

bool FFmpegOutput::WriteSample(const std::uint8_t* data, std::size_t bytes, std::int64_t time, std::string& reason) {
    if (state_ != State::Writing) {
        reason = "the file is not being written";
        return false;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(inputBytes_) * static_cast<std::size_t>(channels_);
    if (bytes % frameBytes != 0) {
        reason = "a block of " + std::to_string(bytes) + " bytes is not a whole number of frames";
        return false;
    }
    // The block starts at the sample its time names: a gap is filled with silence, a
    // block that would start inside audio already written is out of order.
    const auto at = static_cast<std::int64_t>(std::llround(static_cast<double>(time) * sampleRate_ / 10000000.0));
    if (at > samplesQueued_ + 1) {
        if (!AppendSilence(at - samplesQueued_, reason)) return false;
    } else if (at + 1 < samplesQueued_) {
        reason = "a block stamped " + std::to_string(time) + " starts before the end of the previous one";
        return false;
    }
    const std::size_t samples = bytes / frameBytes;
    const std::uint8_t* p = data;
    for (std::size_t i = 0; i < samples; ++i) {
        for (int c = 0; c < channels_; ++c) {
            reinterpret_cast<float*>(frame_->extended_data[c])[filled_] = SampleToFloat(p, inputBytes_);
            p += inputBytes_;
        }
        ++samplesQueued_;
        if (++filled_ == frameSize_ && !EncodeFrame(reason)) return false;
    }
    return true;
}

bool FFmpegOutput::AppendSilence(std::int64_t samples, std::string& reason) {
    while (samples > 0) {
        const int n = static_cast<int>(std::min<std::int64_t>(samples, frameSize_ - filled_));
        for (int c = 0; c < channels_; ++c)
            std::fill_n(reinterpret_cast<float*>(frame_->extended_data[c]) + filled_, n, 0.0f);
        filled_ += n;
        samples -= n;
        samplesQueued_ += n;
        if (filled_ == frameSize_ && !EncodeFrame(reason)) return false;
    }
    return true;
}

bool FFmpegOutput::EncodeFrame(std::string& reason) {
    // Only the final frame may be short; the encoder pads it with silence.
    padding_ = frameSize_ - filled_;
    frame_->nb_samples = filled_;
    frame_->pts = nextPts_;
    nextPts_ += filled_;
    filled_ = 0;
    if (!Encode(frame_.get(), reason)) return false;
    // The encoder may still hold the buffer just sent: fill a fresh one next.
    return PrepareFrame(reason);
}

bool FFmpegOutput::Encode(AVFrame* frame, std::string& reason) {
    // Each packet is held back until the next one comes: the last one's duration is cut by
    // the padding of the final frame when the stream ends.
    return ffmpeg::EncodeFrame(*encoder_, frame, *packet_, "the encoder",
                               [this](AVPacket& packet, std::string& why) {
                                   if (!WriteHeld(0, why)) return false;
                                   av_packet_move_ref(held_.get(), &packet);
                                   return true;
                               },
                               reason);
}

bool FFmpegOutput::WriteHeld(std::int64_t trim, std::string& reason) {
    if (!held_->data) return true;
    if (trim > 0 && held_->duration > trim) held_->duration -= trim;
    return ffmpeg::MuxPacket(*muxer_, *encoder_, *stream_, *held_, reason);
}

bool FFmpegOutput::EndWriting(std::string& reason) {
    if (state_ == State::Ended) {
        reason = endReason_;
        return endResult_;
    }
    const State was = state_;
    state_ = State::Ended;
    bool ok = was == State::Writing;
    std::string why = ok ? "" : "the file was never begun";
    if (ok && filled_ > 0) ok = EncodeFrame(why);
    if (ok) ok = Encode(nullptr, why);
    if (ok) ok = WriteHeld(padding_, why);
    ffmpeg::EndMuxing(*muxer_, was == State::Writing, ok, why);
    endResult_ = ok;
    endReason_ = why;
    reason = why;
    return ok;
}

}  // namespace quavrel::wma
