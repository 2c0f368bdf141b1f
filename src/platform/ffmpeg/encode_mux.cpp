// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ffmpeg/encode_mux.h"

namespace quavrel::ffmpeg {

bool EncodeFrame(AVCodecContext& encoder, AVFrame* frame, AVPacket& packet, const std::string& encoderName,
                 const PacketSink& sink, std::string& reason) {
    int err = avcodec_send_frame(&encoder, frame);
    if (err < 0) {
        reason = encoderName + " refused the audio: " + ErrorText(err);
        return false;
    }
    for (;;) {
        err = avcodec_receive_packet(&encoder, &packet);
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
        if (err < 0) {
            reason = encoderName + " failed: " + ErrorText(err);
            return false;
        }
        if (!sink(packet, reason)) return false;
    }
}

bool MuxPacket(AVFormatContext& muxer, const AVCodecContext& encoder, const AVStream& stream, AVPacket& packet,
               std::string& reason) {
    av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
    packet.stream_index = stream.index;
    // Takes the packet's contents and leaves it blank.
    const int err = av_interleaved_write_frame(&muxer, &packet);
    if (err < 0 || (muxer.pb && muxer.pb->error < 0)) {
        reason = "writing the file failed: " + ErrorText(err < 0 ? err : muxer.pb->error);
        return false;
    }
    return true;
}

void EndMuxing(AVFormatContext& muxer, bool headerWritten, bool& ok, std::string& reason) {
    if (headerWritten) {
        const int err = av_write_trailer(&muxer);
        if (ok && err < 0) {
            ok = false;
            reason = "completing the file failed: " + ErrorText(err);
        }
    }
    std::string closeWhy;
    if (!CloseOutputFile(muxer, closeWhy) && ok) {
        ok = false;
        reason = closeWhy;
    }
}

}  // namespace quavrel::ffmpeg
