// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ffmpeg/decoded_loudness.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/low_rate_peaks.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace quavrel {

namespace {

struct InputClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;

// One sample of type T as float (full scale 1.0).
template <typename T>
float ToFloat(T v);
template <>
float ToFloat(float v) { return v; }
template <>
float ToFloat(double v) { return static_cast<float>(v); }
template <>
float ToFloat(std::int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
template <>
float ToFloat(std::int32_t v) { return static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0)); }
template <>
float ToFloat(std::uint8_t v) { return (static_cast<float>(v) - 128.0f) * (1.0f / 128.0f); }

// The frame's samples of type T, interleaved into `out` (frames x channels).
template <typename T>
void Interleave(const AVFrame& frame, bool planar, int channels, float* out) {
    const auto frames = static_cast<std::size_t>(frame.nb_samples);
    const auto width = static_cast<std::size_t>(channels);
    if (!planar) {
        const T* in = reinterpret_cast<const T*>(frame.extended_data[0]);
        for (std::size_t i = 0; i < frames * width; ++i) out[i] = ToFloat<T>(in[i]);
        return;
    }
    for (std::size_t c = 0; c < width; ++c) {
        const T* in = reinterpret_cast<const T*>(frame.extended_data[c]);
        for (std::size_t i = 0; i < frames; ++i) out[i * width + c] = ToFloat<T>(in[i]);
    }
}

// A decoded frame as interleaved float, converted a frame at a time (the format is looked up
// once per frame, not per sample). False for a sample format no decoder here gives.
bool InterleaveFrame(const AVFrame& frame, int channels, float* out) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_FLT: Interleave<float>(frame, planar, channels, out); return true;
        case AV_SAMPLE_FMT_DBL: Interleave<double>(frame, planar, channels, out); return true;
        case AV_SAMPLE_FMT_S16: Interleave<std::int16_t>(frame, planar, channels, out); return true;
        case AV_SAMPLE_FMT_S32: Interleave<std::int32_t>(frame, planar, channels, out); return true;
        case AV_SAMPLE_FMT_U8: Interleave<std::uint8_t>(frame, planar, channels, out); return true;
        default: return false;
    }
}

}  // namespace

std::optional<DecodedLoudness> MeasureDecodedFile(const std::string& path) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    InputPtr input(opened);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return std::nullopt;
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return std::nullopt;
    ffmpeg::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar) < 0)
        return std::nullopt;
    // With the packets' time base the decoder can move the timestamps past the samples it
    // skips (encoder delay, padding) instead of warning that it cannot.
    decoder->pkt_timebase = input->streams[stream]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return std::nullopt;
    const int channels = decoder->ch_layout.nb_channels;
    if (channels < 1 || decoder->sample_rate <= 0) return std::nullopt;

    // Below 48 kHz the peaks between samples are read on a 192 kHz grid, as FFmpeg's meter reads them.
    const bool lowRate = decoder->sample_rate < LowRatePeaks::MeasuredRate;
    LoudnessMeter meter(decoder->sample_rate, channels, lowRate ? LoudnessMeter::LoudnessOnly : LoudnessMeter::WithPeaks);
    std::optional<LowRatePeaks> lowRatePeaks;
    if (lowRate) lowRatePeaks.emplace(decoder->sample_rate, channels);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::FramePtr frame(av_frame_alloc());
    std::vector<float> interleaved;
    // Measures every frame the decoder has ready; false on a decoding error.
    const auto drain = [&]() {
        for (;;) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            // A decoder that changes its layout mid-stream is not measured on a wrong layout.
            if (frame->ch_layout.nb_channels != channels) return false;
            interleaved.resize(static_cast<std::size_t>(frame->nb_samples) * static_cast<std::size_t>(channels));
            if (!InterleaveFrame(*frame, channels, interleaved.data())) return false;
            // Loudness and true peak in the same pass over the decoded samples.
            meter.add(interleaved.data(), static_cast<std::size_t>(frame->nb_samples));
            if (lowRatePeaks) lowRatePeaks->add(interleaved.data(), static_cast<std::size_t>(frame->nb_samples));
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream;
        const bool sent = !ours || avcodec_send_packet(decoder.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        if (!sent || (ours && !drain())) return std::nullopt;
    }
    avcodec_send_packet(decoder.get(), nullptr);
    if (!drain()) return std::nullopt;
    if (lowRatePeaks) return DecodedLoudness{meter.integratedLufs(), lowRatePeaks->truePeak(), lowRatePeaks->samplePeak()};
    return DecodedLoudness{meter.integratedLufs(), meter.truePeak(), meter.samplePeak()};
}

}  // namespace quavrel
