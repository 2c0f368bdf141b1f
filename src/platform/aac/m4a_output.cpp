// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/aac/m4a_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include "platform/ffmpeg/encode_mux.h"
#include "platform/files/held_files.h"

namespace quavrel::aac {

using ffmpeg::ErrorText;

int MaxBitrateKbps(int sampleRate, int channels) {
    return static_cast<int>(6144LL * channels * sampleRate / 1024 / 1000);
}

std::unique_ptr<M4AOutput> M4AOutput::Create(const std::string& path, const M4ASettings& settings,
                                             std::string& reason) {
    std::unique_ptr<M4AOutput> output(new M4AOutput());
    if (output->Open(path, settings, reason)) return output;
    // A file this call created goes with the failed set-up.
    const bool created = output->muxer_ && output->muxer_->pb;
    output.reset();
    if (created) std::remove(path.c_str());
    return nullptr;
}

M4AOutput::~M4AOutput() = default;  // the muxer handle closes an open file

bool M4AOutput::Open(const std::string& path, const M4ASettings& settings, std::string& reason) {
    ffmpeg::SilenceLibraryLog();
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec) {
        reason = "FFmpeg's AAC encoder is not available";
        return false;
    }
    // "file:" keeps every name a plain path: no other protocol is ever chosen by what the
    // name contains. The muxer reopens the file by this name to move its index to the front.
    // A temporary output is written through the descriptor held since it was created.
    const std::string url = "file:" + PathToWrite(path);
    AVFormatContext* raw = nullptr;
    // The MP4 muxer in its .m4a flavour (brand "M4A ").
    if (avformat_alloc_output_context2(&raw, nullptr, "ipod", url.c_str()) < 0 || !raw) {
        reason = "FFmpeg's MP4 muxer is not available";
        return false;
    }
    muxer_.reset(raw);

    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_) {
        reason = "out of memory";
        return false;
    }
    encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder_->sample_rate = settings.sampleRate;
    av_channel_layout_default(&encoder_->ch_layout, settings.channels);
    const int kbps = std::min(settings.bitrateKbps, MaxBitrateKbps(settings.sampleRate, settings.channels));
    encoder_->bit_rate = static_cast<std::int64_t>(kbps) * 1000;
    encoder_->profile = FF_PROFILE_AAC_LOW;
    encoder_->time_base = AVRational{1, settings.sampleRate};
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(encoder_.get(), codec, nullptr);
    if (err < 0) {
        reason = "the AAC encoder refused " + std::to_string(settings.sampleRate) + " Hz, " +
                 std::to_string(settings.channels) + " channels, " + std::to_string(settings.bitrateKbps) +
                 " kbit/s: " + ErrorText(err);
        return false;
    }
    channels_ = settings.channels;
    frameSize_ = encoder_->frame_size;

    stream_ = avformat_new_stream(muxer_.get(), nullptr);
    if (!stream_) {
        reason = "cannot add a stream to the file";
        return false;
    }
    stream_->time_base = encoder_->time_base;
    // Carries the encoder delay (initial padding) that the edit list skips.
    err = avcodec_parameters_from_context(stream_->codecpar, encoder_.get());
    if (err < 0) {
        reason = ErrorText(err);
        return false;
    }
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) {
        reason = "out of memory";
        return false;
    }
    if (!PrepareFrame(reason)) return false;

    err = avio_open2(&muxer_->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
    if (err < 0) {
        reason = "Cannot create file " + path + ". " + ErrorText(err);
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    err = avformat_write_header(muxer_.get(), &options);
    av_dict_free(&options);
    if (err < 0) {
        reason = "writing the file header failed: " + ErrorText(err);
        return false;
    }
    headerWritten_ = true;
    return true;
}

bool M4AOutput::PrepareFrame(std::string& reason) {
    av_frame_unref(frame_.get());
    frame_->format = encoder_->sample_fmt;
    frame_->sample_rate = encoder_->sample_rate;
    frame_->nb_samples = frameSize_;
    int err = av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    if (err >= 0) err = av_frame_get_buffer(frame_.get(), 0);
    if (err < 0) {
        reason = ErrorText(err);
        return false;
    }
    return true;
}

bool M4AOutput::Write(const void* interleaved, std::size_t frames, std::string& reason) {
    if (finished_ || !headerWritten_) {
        reason = "the file is not being written";
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(interleaved);
    while (frames > 0) {
        const std::size_t n = std::min<std::size_t>(frames, static_cast<std::size_t>(frameSize_ - filled_));
        // De-interleaved into the encoder's planes.
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < channels_; ++c)
                std::memcpy(reinterpret_cast<float*>(frame_->extended_data[c]) + filled_ + i,
                            bytes + (i * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c)) * sizeof(float),
                            sizeof(float));
        filled_ += static_cast<int>(n);
        bytes += n * static_cast<std::size_t>(channels_) * sizeof(float);
        frames -= n;
        if (filled_ == frameSize_ && !EncodeFrame(reason)) return false;
    }
    return true;
}

bool M4AOutput::EncodeFrame(std::string& reason) {
    // Only the last frame may be short; its real length is what the file's duration ends at.
    frame_->nb_samples = filled_;
    frame_->pts = nextPts_;
    nextPts_ += filled_;
    filled_ = 0;
    if (!Encode(frame_.get(), reason)) return false;
    // The encoder may still hold the buffer just sent: fill a fresh one next.
    return PrepareFrame(reason);
}

bool M4AOutput::Encode(AVFrame* frame, std::string& reason) {
    return ffmpeg::EncodeFrame(*encoder_, frame, *packet_, "the AAC encoder",
                               [this](AVPacket& packet, std::string& why) {
                                   codedSamples_ += frameSize_;  // every packet codes one whole frame
                                   return ffmpeg::MuxPacket(*muxer_, *encoder_, *stream_, packet, why);
                               },
                               reason);
}

bool M4AOutput::Finish(std::string& reason) {
    if (finished_) {
        reason = finishReason_;
        return finishResult_;
    }
    finished_ = true;
    bool ok = headerWritten_;
    std::string why = ok ? "" : "the file was never begun";
    if (ok && filled_ > 0) ok = EncodeFrame(why);
    if (ok) ok = Encode(nullptr, why);
    // The trailer writes the index and moves it to the front of the file.
    ffmpeg::EndMuxing(*muxer_, headerWritten_, ok, why);
    finishResult_ = ok;
    finishReason_ = why;
    reason = why;
    return ok;
}

}  // namespace quavrel::aac
