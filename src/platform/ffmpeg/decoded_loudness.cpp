// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ffmpeg/decoded_loudness.h"

#include <memory>
#include <vector>

#include "platform/dsp/loudness_meter.h"
#include "platform/ffmpeg/ffmpeg_handles.h"

namespace quavrel {

namespace {

struct InputClose {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputClose>;

// One sample of plane `plane` (or of the interleaved buffer) as float.
float SampleAt(const AVFrame& frame, AVSampleFormat format, int channel, int channels, int i) {
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int plane = planar ? channel : 0;
    const int index = planar ? i : i * channels + channel;
    const std::uint8_t* data = frame.extended_data[plane];
    switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_FLT: return reinterpret_cast<const float*>(data)[index];
        case AV_SAMPLE_FMT_DBL: return static_cast<float>(reinterpret_cast<const double*>(data)[index]);
        case AV_SAMPLE_FMT_S16: return static_cast<float>(reinterpret_cast<const std::int16_t*>(data)[index]) / 32768.0f;
        case AV_SAMPLE_FMT_S32:
            return static_cast<float>(static_cast<double>(reinterpret_cast<const std::int32_t*>(data)[index]) / 2147483648.0);
        case AV_SAMPLE_FMT_U8: return (static_cast<float>(data[index]) - 128.0f) / 128.0f;
        default: return 0.0f;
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

    LoudnessMeter meter(decoder->sample_rate, channels);
    ffmpeg::PacketPtr packet(av_packet_alloc());
    ffmpeg::FramePtr frame(av_frame_alloc());
    std::vector<float> interleaved;
    // Measures every frame the decoder has ready; false on a decoding error.
    const auto drain = [&]() {
        for (;;) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            const auto format = static_cast<AVSampleFormat>(frame->format);
            interleaved.resize(static_cast<std::size_t>(frame->nb_samples) * static_cast<std::size_t>(channels));
            for (int i = 0; i < frame->nb_samples; ++i)
                for (int c = 0; c < channels; ++c)
                    interleaved[static_cast<std::size_t>(i * channels + c)] = SampleAt(*frame, format, c, channels, i);
            meter.add(interleaved.data(), static_cast<std::size_t>(frame->nb_samples));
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
    return DecodedLoudness{meter.integratedLufs(), meter.truePeak(), meter.samplePeak()};
}

}  // namespace quavrel
