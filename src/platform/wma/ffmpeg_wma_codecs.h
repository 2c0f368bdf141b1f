// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WMA encoders of the linked libavcodec and the formats each really accepts.
// Formats are found by opening the encoder with candidate settings: a candidate is
// listed only when the encoder opens with it. The answers cannot change while the
// process runs, so each codec is asked once and the result is kept.
#include <string>
#include <vector>

#include "platform/ffmpeg/ffmpeg_handles.h"
#include "platform/wma/wma_layer.h"

namespace quavrel::wma {

// The encoders present, in the order the catalogue lists them (the better one last,
// where the default `wmacodec` lands).
int FFmpegCodecCount();
const AVCodec* FFmpegCodec(int codec);  // null outside 0..count-1
std::string FFmpegCodecName(int codec);
bool FFmpegMuxerPresent();

// The formats of `codec`, lowest bit rate first. Thread-safe; built on first use.
const std::vector<FormatDesc>& FFmpegCodecFormats(int codec);

// An encoder context for one stream, opened, or null with the encoder's reason.
CodecContextPtr OpenEncoder(const AVCodec* codec, int sampleRate, int channels, int bitrate,
                            std::string* reason);

// "128 kbps, 44 kHz, stereo CBR".
std::string DescribeFormat(int bitrate, int sampleRate, int channels);

}  // namespace quavrel::wma
