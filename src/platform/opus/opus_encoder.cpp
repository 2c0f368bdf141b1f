// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/opus/opus_encoder.h"

#include <opusenc.h>

#include <cstring>
#include <algorithm>

#include "platform/ogg/stream_serial.h"

namespace quavrel {

void OpusStreamEncoder::EncoderFree::operator()(OggOpusEnc* e) const { ope_encoder_destroy(e); }
void OpusStreamEncoder::CommentsFree::operator()(OggOpusComments* c) const { ope_comments_destroy(c); }

OpusStreamEncoder::OpusStreamEncoder(const OpusStreamSettings& settings, PageSink sink)
    : sink_(std::move(sink)), channels_(settings.channels), comments_(ope_comments_create()) {
    if (!comments_) {
        error_ = "Opus: out of memory";
        return;
    }
    const OpusEncCallbacks callbacks{&OpusStreamEncoder::WritePage, &OpusStreamEncoder::ClosePages};
    int err = OPE_OK;
    // 48 kHz input (what Opus codes at, so libopusenc resamples nothing); family 0: one
    // stream of one or two channels.
    encoder_.reset(ope_encoder_create_callbacks(&callbacks, this, comments_.get(), 48000, settings.channels, 0, &err));
    if (!encoder_) {
        Fail("the encoder refused the stream", err);
        return;
    }
    const bool vbr = settings.control != OpusRateControl::Cbr;
    const bool constrained = settings.control == OpusRateControl::ConstrainedVbr;
    if ((err = ope_encoder_ctl(encoder_.get(), OPUS_SET_BITRATE(settings.bitrateKbps * 1000))) != OPE_OK ||
        (err = ope_encoder_ctl(encoder_.get(), OPUS_SET_VBR(vbr ? 1 : 0))) != OPE_OK ||
        (vbr && (err = ope_encoder_ctl(encoder_.get(), OPUS_SET_VBR_CONSTRAINT(constrained ? 1 : 0))) != OPE_OK) ||
        (err = ope_encoder_ctl(encoder_.get(), OPUS_SET_SIGNAL(OPUS_SIGNAL_MUSIC))) != OPE_OK) {
        Fail("the encoder refused the settings", err);
        encoder_.reset();
    }
}

OpusStreamEncoder::~OpusStreamEncoder() = default;

int OpusStreamEncoder::WritePage(void* self, const unsigned char* bytes, int count) {
    auto* me = static_cast<OpusStreamEncoder*>(self);
    if (!me->sink_(bytes, static_cast<std::size_t>(count))) me->sinkFailed_ = true;
    return me->sinkFailed_ ? 1 : 0;
}

// The caller closes its own file.
int OpusStreamEncoder::ClosePages(void*) { return 0; }

bool OpusStreamEncoder::Fail(const char* step, int code) {
    if (error_.empty())
        error_ = sinkFailed_ ? std::string("Writing the Opus file failed")
                             : std::string("Opus: ") + step + " (" + ope_strerror(code) + ")";
    return false;
}

bool OpusStreamEncoder::Write(const void* interleaved, std::size_t frames) {
    if (!encoder_ || closed_) return Fail("the stream is not open", OPE_BAD_ARG);
    const auto* bytes = static_cast<const std::uint8_t*>(interleaved);
    // The stream's serial number comes from its first block (see OggStreamSerial).
    if (framesWritten_ == 0 && frames > 0) {
        const int serial = OggStreamSerial(bytes, frames * static_cast<std::size_t>(channels_) * sizeof(float));
        const int err = ope_encoder_ctl(encoder_.get(), OPE_SET_SERIALNO(serial));
        if (err != OPE_OK) return Fail("the encoder refused the stream's serial number", err);
    }
    while (frames > 0) {
        // libopusenc counts frames in an int; large blocks go in pieces.
        const std::size_t n = std::min<std::size_t>(frames, 1 << 20);
        samples_.resize(n * static_cast<std::size_t>(channels_));
        std::memcpy(samples_.data(), bytes, samples_.size() * sizeof(float));
        const int err = ope_encoder_write_float(encoder_.get(), samples_.data(), static_cast<int>(n));
        if (err != OPE_OK || sinkFailed_) return Fail("encoding failed", err);
        bytes += samples_.size() * sizeof(float);
        frames -= n;
        framesWritten_ += n;
    }
    return true;
}

bool OpusStreamEncoder::Close() {
    if (!encoder_ || closed_) return Fail("the stream is not open", OPE_BAD_ARG);
    closed_ = true;
    // libopusenc cannot end a stream that holds no sample (it stops on an assertion).
    if (framesWritten_ == 0) {
        error_ = "There is no audio to encode: an Opus file needs at least one sample";
        return false;
    }
    // Drain pads the last packet and sets the end granule so the padding is cut on decoding.
    const int err = ope_encoder_drain(encoder_.get());
    if (err != OPE_OK || sinkFailed_) return Fail("ending the stream failed", err);
    return true;
}

}  // namespace quavrel
