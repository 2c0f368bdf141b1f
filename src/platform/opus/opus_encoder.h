// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ogg Opus encoding over libopusenc. Takes interleaved 32-bit float PCM at 48 kHz and hands
// every finished Ogg page to a sink; the caller owns the file the pages go to. The stream's
// pre-skip and final granule position make a decoder give back exactly the frames written.
// The same PCM and settings always give the same bytes: the Ogg serial number is taken from
// the audio itself (it only has to tell chained streams apart).
// One encoder per output stream; lives on the thread that writes it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct OggOpusEnc;
struct OggOpusComments;

namespace quavrel {

enum class OpusRateControl { Vbr = 0, ConstrainedVbr = 1, Cbr = 2 };

struct OpusStreamSettings {
    int channels = 2;         // 1 or 2
    int bitrateKbps = 128;
    OpusRateControl control = OpusRateControl::Vbr;
};

class OpusStreamEncoder {
public:
    // Stores `pages` bytes; false when they could not be stored (a full disk).
    using PageSink = std::function<bool(const unsigned char* bytes, std::size_t count)>;

    // Opened() tells whether libopusenc accepted the settings; ErrorText() says why not.
    OpusStreamEncoder(const OpusStreamSettings& settings, PageSink sink);
    ~OpusStreamEncoder();
    OpusStreamEncoder(const OpusStreamEncoder&) = delete;
    OpusStreamEncoder& operator=(const OpusStreamEncoder&) = delete;

    bool Opened() const { return encoder_ != nullptr; }
    const std::string& ErrorText() const { return error_; }

    // Encodes `frames` interleaved frames of native floats (any alignment). False when the
    // encoder or the sink failed.
    bool Write(const void* interleaved, std::size_t frames);
    // Codes what is buffered and ends the stream. Nothing may be written afterwards.
    bool Close();

private:
    static int WritePage(void* self, const unsigned char* bytes, int count);
    static int ClosePages(void* self);
    bool Fail(const char* step, int code);

    struct EncoderFree {
        void operator()(OggOpusEnc* e) const;
    };
    struct CommentsFree {
        void operator()(OggOpusComments* c) const;
    };

    PageSink sink_;
    int channels_;
    std::unique_ptr<OggOpusComments, CommentsFree> comments_;
    std::unique_ptr<OggOpusEnc, EncoderFree> encoder_;
    std::vector<float> samples_;  // the block copied to aligned floats
    std::string error_;
    std::size_t framesWritten_ = 0;
    bool sinkFailed_ = false;
    bool closed_ = false;
};

}  // namespace quavrel
