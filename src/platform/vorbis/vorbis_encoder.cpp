// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vorbis/vorbis_encoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstring>

#include "platform/ogg/stream_serial.h"

namespace quavrel {

struct VorbisEncoder::State {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool dspReady = false;
    bool streamReady = false;

    State() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~State() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

namespace {
void AppendPage(const ogg_page& page, std::vector<std::uint8_t>& out) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

VorbisEncoder::VorbisEncoder(int channels, int sampleRate, float quality)
    : state_(std::make_unique<State>()), channels_(channels) {
    State& s = *state_;
    if (channels < 1 || vorbis_encode_init_vbr(&s.info, channels, sampleRate, quality) != 0) return;
    if (vorbis_analysis_init(&s.dsp, &s.info) != 0) return;
    if (vorbis_block_init(&s.dsp, &s.block) != 0) {
        vorbis_dsp_clear(&s.dsp);
        return;
    }
    s.dspReady = true;
    // The serial is set again from the first block, before the headers go out.
    if (ogg_stream_init(&s.stream, 0) != 0) return;
    s.streamReady = true;
    opened_ = true;
}

VorbisEncoder::~VorbisEncoder() = default;

bool VorbisEncoder::WriteHeaders(std::vector<std::uint8_t>& out) {
    State& s = *state_;
    // The three header packets open the stream, flushed onto pages of their own.
    ogg_packet id, comments, codebooks;
    if (vorbis_analysis_headerout(&s.dsp, &s.comment, &id, &comments, &codebooks) != 0) return false;
    ogg_stream_packetin(&s.stream, &id);
    ogg_stream_packetin(&s.stream, &comments);
    ogg_stream_packetin(&s.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&s.stream, &page) != 0) AppendPage(page, out);
    headersWritten_ = true;
    return true;
}

bool VorbisEncoder::Write(const void* interleaved, std::size_t frames, std::vector<std::uint8_t>& out) {
    if (!opened_ || closed_) return false;
    if (!headersWritten_) {
        ogg_stream_reset_serialno(&state_->stream,
                                  OggStreamSerial(interleaved, frames * static_cast<std::size_t>(channels_) * sizeof(float)));
        if (!WriteHeaders(out)) return false;
    }
    if (frames == 0) return true;
    State& s = *state_;
    float** channels = vorbis_analysis_buffer(&s.dsp, static_cast<int>(frames));
    const auto* bytes = static_cast<const std::uint8_t*>(interleaved);
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels_; ++c)
            std::memcpy(&channels[c][f], bytes + (f * channels_ + c) * sizeof(float), sizeof(float));
    if (vorbis_analysis_wrote(&s.dsp, static_cast<int>(frames)) != 0) return false;
    return Drain(out);
}

bool VorbisEncoder::Close(std::vector<std::uint8_t>& out) {
    if (!opened_ || closed_) return false;
    // Even a stream that received no block gets its headers and stays valid.
    if (!headersWritten_ && !WriteHeaders(out)) return false;
    closed_ = true;
    if (vorbis_analysis_wrote(&state_->dsp, 0) != 0) return false;
    return Drain(out);
}

bool VorbisEncoder::Drain(std::vector<std::uint8_t>& out) {
    State& s = *state_;
    while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
        if (vorbis_analysis(&s.block, nullptr) != 0) return false;
        if (vorbis_bitrate_addblock(&s.block) != 0) return false;
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&s.dsp, &packet) == 1) {
            ogg_stream_packetin(&s.stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&s.stream, &page) != 0) AppendPage(page, out);
        }
    }
    if (closed_) {
        ogg_page page;
        while (ogg_stream_flush(&s.stream, &page) != 0) AppendPage(page, out);
    }
    return true;
}

}  // namespace quavrel
