// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wma/ffmpeg_wma_codecs.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

namespace quavrel::wma {

namespace {

// WMA 1 first, WMA 2 last: the default `wmacodec` (past the end) picks the newer one.
constexpr std::array<const char*, 2> kEncoderNames = {"wmav1", "wmav2"};

// Candidate settings put to the encoder. Rates and bit rates the encoder refuses
// (above 48 kHz, below 24 kbps for these encoders) are asked all the same: what the
// encoder answers decides, not this list.
constexpr int kCandidateRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000};
constexpr int kCandidateChannels[] = {1, 2};
constexpr int kCandidateKbps[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96, 128, 160, 192, 256, 320};

// The encoders open with any bit rate above their floor, but beyond a quarter of the
// 16-bit PCM rate a WMA stream buys nothing audible and only grows the file; such
// candidates are not offered at all.
bool WithinUsefulRate(int bitrate, int rate, int channels) {
    return static_cast<long long>(bitrate) <= static_cast<long long>(rate) * channels * 4;
}

struct Encoders {
    std::vector<const AVCodec*> codecs;
    Encoders() {
        for (const char* name : kEncoderNames)
            if (const AVCodec* c = avcodec_find_encoder_by_name(name)) codecs.push_back(c);
    }
};

const Encoders& Present() {
    static const Encoders encoders;
    return encoders;
}

AVSampleFormat PlanarFloatOrFirst(const AVCodec* codec) {
    if (!codec->sample_fmts) return AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP) return *f;
    return codec->sample_fmts[0];
}

std::vector<int> CandidateRates(const AVCodec* codec) {
    if (codec->supported_samplerates) {
        std::vector<int> rates;
        for (const int* r = codec->supported_samplerates; *r != 0; ++r) rates.push_back(*r);
        return rates;
    }
    return {std::begin(kCandidateRates), std::end(kCandidateRates)};
}

int WaveFormatTag(const AVCodec* codec) {
    // The tags these codecs carry in a WAVEFORMATEX.
    return codec->id == AV_CODEC_ID_WMAV1 ? 0x0160 : 0x0161;
}

std::vector<FormatDesc> ProbeFormats(const AVCodec* codec) {
    std::vector<FormatDesc> formats;
    for (int rate : CandidateRates(codec)) {
        for (int channels : kCandidateChannels) {
            for (int kbps : kCandidateKbps) {
                const int bitrate = kbps * 1000;
                if (!WithinUsefulRate(bitrate, rate, channels)) continue;
                CodecContextPtr ctx = OpenEncoder(codec, rate, channels, bitrate, nullptr);
                if (!ctx || ctx->frame_size <= 0 || ctx->block_align <= 0) continue;
                FormatDesc d;
                d.description = DescribeFormat(bitrate, rate, channels);
                d.bitrate = bitrate;
                d.wave.formatTag = WaveFormatTag(codec);
                d.wave.channels = channels;
                d.wave.samplesPerSec = rate;
                d.wave.avgBytesPerSec = bitrate / 8;
                d.wave.blockAlign = ctx->block_align;
                // The encoder is fed 16-bit integer PCM (the layer converts it).
                d.wave.bitsPerSample = 16;
                formats.push_back(std::move(d));
            }
        }
    }
    // Lowest bit rate first, then by rate and channels: the last line is the best format.
    std::stable_sort(formats.begin(), formats.end(), [](const FormatDesc& a, const FormatDesc& b) {
        if (a.bitrate != b.bitrate) return a.bitrate < b.bitrate;
        if (a.wave.samplesPerSec != b.wave.samplesPerSec) return a.wave.samplesPerSec < b.wave.samplesPerSec;
        return a.wave.channels < b.wave.channels;
    });
    return formats;
}

}  // namespace

int FFmpegCodecCount() { return static_cast<int>(Present().codecs.size()); }

const AVCodec* FFmpegCodec(int codec) {
    if (codec < 0 || codec >= FFmpegCodecCount()) return nullptr;
    return Present().codecs[static_cast<std::size_t>(codec)];
}

std::string FFmpegCodecName(int codec) {
    const AVCodec* c = FFmpegCodec(codec);
    if (!c) return {};
    return c->long_name ? c->long_name : c->name;
}

bool FFmpegMuxerPresent() { return av_guess_format("asf", nullptr, nullptr) != nullptr; }

const std::vector<FormatDesc>& FFmpegCodecFormats(int codec) {
    static std::mutex mutex;
    static std::array<std::optional<std::vector<FormatDesc>>, kEncoderNames.size()> cache;
    static const std::vector<FormatDesc> none;
    const AVCodec* c = FFmpegCodec(codec);
    if (!c) return none;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[static_cast<std::size_t>(codec)];
    if (!slot) slot = ProbeFormats(c);
    return *slot;
}

CodecContextPtr OpenEncoder(const AVCodec* codec, int sampleRate, int channels, int bitrate, std::string* reason) {
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx) {
        if (reason) *reason = "out of memory";
        return nullptr;
    }
    // The encoder's own complaints would go to stderr; the caller reports the failure.
    ctx->log_level_offset = AV_LOG_TRACE;
    ctx->sample_fmt = PlanarFloatOrFirst(codec);
    ctx->sample_rate = sampleRate;
    ctx->bit_rate = bitrate;
    ctx->time_base = AVRational{1, sampleRate > 0 ? sampleRate : 1};
    av_channel_layout_default(&ctx->ch_layout, channels);
    const int err = avcodec_open2(ctx.get(), codec, nullptr);
    if (err < 0) {
        if (reason) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(err, text, sizeof text);
            *reason = std::string(codec->name) + " does not accept " + std::to_string(sampleRate) + " Hz, " +
                      std::to_string(channels) + " channels, " + std::to_string(bitrate) + " bit/s (" + text + ")";
        }
        return nullptr;
    }
    return ctx;
}

std::string DescribeFormat(int bitrate, int sampleRate, int channels) {
    const std::string layout = channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
    return std::to_string(bitrate / 1000) + " kbps, " + std::to_string(sampleRate / 1000) + " kHz, " + layout + " CBR";
}

}  // namespace quavrel::wma
