// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Owning handles for the FFmpeg objects the WMA and AAC layers use, so that every exit
// path releases them, and FFmpeg's error codes as text.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace quavrel::ffmpeg {

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
// Frees the muxer context and closes its file when one is open.
struct FormatContextFree {
    void operator()(AVFormatContext* f) const {
        if (f->pb && !(f->oformat->flags & AVFMT_NOFILE)) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextFree>;

// FFmpeg's text for an AVERROR code.
std::string ErrorText(int err);

// Keeps FFmpeg's own log lines off the terminal (for the whole process, once): everything
// that goes wrong reaches the user through our messages, with FFmpeg's reason in them, and
// its remarks (the encoder's statistics, "extension is not .m4a" for a temporary written
// through its descriptor) are not for our users.
void SilenceLibraryLog();

// Flushes and closes the muxer's file, if one is open. False, with the reason, when any
// write since opening or the close failed (a full disk shows up here at the latest).
bool CloseOutputFile(AVFormatContext& muxer, std::string& reason);

}  // namespace quavrel::ffmpeg

namespace quavrel::wma {
using ffmpeg::CodecContextPtr;
using ffmpeg::FormatContextPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;
}  // namespace quavrel::wma
