// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The encode-and-mux steps the WMA and AAC outputs share: a frame into the encoder, every
// packet it hands back into the muxer, and at the end the trailer and the file's close.
#include <functional>
#include <string>

#include "platform/ffmpeg/ffmpeg_handles.h"

namespace quavrel::ffmpeg {

// What to do with each packet the encoder hands back; false with the reason stops the encoding.
using PacketSink = std::function<bool(AVPacket& packet, std::string& reason)>;

// Sends `frame` (null: the end of the stream) to `encoder` and passes every packet it gives
// back to `sink`. The reasons start with `encoderName` ("the AAC encoder refused the audio: ...").
bool EncodeFrame(AVCodecContext& encoder, AVFrame* frame, AVPacket& packet, const std::string& encoderName,
                 const PacketSink& sink, std::string& reason);

// Stamps `packet` for `stream` (from the encoder's time base) and writes it interleaved;
// a write error the muxer's file reports fails it too.
bool MuxPacket(AVFormatContext& muxer, const AVCodecContext& encoder, const AVStream& stream, AVPacket& packet,
               std::string& reason);

// Writes the trailer when the header was written, then closes the file. `ok` and `reason`
// keep the first failure: an earlier one, the trailer's or the close's.
void EndMuxing(AVFormatContext& muxer, bool headerWritten, bool& ok, std::string& reason);

}  // namespace quavrel::ffmpeg
