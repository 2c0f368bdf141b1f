#include "engine/output_format.h"

#include "writers/mp3_writer.h"
#include "writers/wma_formats.h"

namespace quavrel {

namespace {
// Channel modes "Same As Original" (0), "Stereo" (1) and "Mono" (2) of Ogg, WAV, FLAC, APE,
// Opus and M4A.
int ChannelsForMode(int mode, int source) { return mode == 0 ? source : 3 - mode; }
}  // namespace

int OpeningRate(const TConfig& cfg) {
    switch (cfg.codec) {
        case fmtMP3: return cfg.mp3srate == 0 ? 44100 : ListAt(SampleRateListA, cfg.mp3srate);
        case fmtWMA: return WMAFormatAt(cfg.wmaformat).samplerate;
        case fmtOGG: return cfg.oggsrate == 0 ? 44100 : ListAt(SampleRateListA, cfg.oggsrate);
        case fmtWAV: return cfg.wavsrate == 0 ? 44100 : ListAt(SampleRateListB, cfg.wavsrate);
        case fmtAMR: return cfg.amrsamplerate == 0 ? 16000 : 8000;
        case fmtFLAC: return cfg.flacsamplerate == 0 ? 44100 : ListAt(SampleRateListB, cfg.flacsamplerate);
        case fmtAPE: return cfg.apesamplerate == 0 ? 44100 : ListAt(SampleRateListB, cfg.apesamplerate);
        case fmtOpus: return OpusSampleRate;
        case fmtM4A: return cfg.m4asrate == 0 ? 44100 : ListAt(SampleRateListB, cfg.m4asrate);
        default: return 44100;
    }
}

WAVEFORMATEX FillWaveFormat(int tag, int rate, int channels, int bits) {
    WAVEFORMATEX f;
    f.wFormatTag = static_cast<std::uint16_t>(tag);
    f.nChannels = static_cast<std::uint16_t>(channels);
    f.nSamplesPerSec = static_cast<std::uint32_t>(rate);
    f.wBitsPerSample = static_cast<std::uint16_t>(bits);
    f.nBlockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
    f.nAvgBytesPerSec = static_cast<std::uint32_t>(rate) * f.nBlockAlign;
    f.cbSize = 0;
    return f;
}

WAVEFORMATEX ResolveOutputFormat(const TConfig& cfg, int tag, int rate, int channels, int bits) {
    switch (cfg.codec) {
        case fmtMP3:
            if (cfg.mp3srate != 0) rate = ListAt(SampleRateListA, cfg.mp3srate);
            if (cfg.mp3mode == 4) channels = 1;
            else if (cfg.mp3mode >= 1 && cfg.mp3mode <= 3) channels = 2;
            bits = 16;
            break;
        case fmtWMA: {
            const TWMAFormat& w = WMAFormatAt(cfg.wmaformat);
            rate = w.samplerate;
            channels = w.channels;
            bits = w.bits;
            break;
        }
        case fmtOGG:
            tag = WAVE_FORMAT_IEEE_FLOAT;
            if (cfg.oggsrate != 0) rate = ListAt(SampleRateListA, cfg.oggsrate);
            channels = ChannelsForMode(cfg.oggmode, channels);
            bits = 32;
            break;
        case fmtWAV:
            if (cfg.wavbps == 5) tag = WAVE_FORMAT_IEEE_FLOAT;
            else if (cfg.wavbps != 0) tag = WAVE_FORMAT_PCM;
            if (cfg.wavsrate != 0) rate = ListAt(SampleRateListB, cfg.wavsrate);
            channels = ChannelsForMode(cfg.wavmode, channels);
            if (cfg.wavbps != 0) bits = ListAt(WavBitDepthList, cfg.wavbps);
            break;
        case fmtAMR:
            rate = cfg.amrsamplerate == 0 ? 16000 : 8000;
            channels = 1;
            bits = 16;
            break;
        case fmtFLAC:
            if (cfg.flacsamplerate != 0) rate = ListAt(SampleRateListB, cfg.flacsamplerate);
            channels = ChannelsForMode(cfg.flacmode, channels);
            break;
        case fmtAPE:
            if (cfg.apesamplerate != 0) rate = ListAt(SampleRateListB, cfg.apesamplerate);
            channels = ChannelsForMode(cfg.apemode, channels);
            break;
        case fmtOpus:
            // Opus always codes at 48 kHz; the one converter resamples to it.
            tag = WAVE_FORMAT_IEEE_FLOAT;
            rate = OpusSampleRate;
            channels = ChannelsForMode(cfg.opusmode, channels);
            bits = 32;
            break;
        case fmtM4A:
            tag = WAVE_FORMAT_IEEE_FLOAT;
            if (cfg.m4asrate != 0) rate = ListAt(SampleRateListB, cfg.m4asrate);
            channels = ChannelsForMode(cfg.m4amode, channels);
            bits = 32;
            break;
        default:
            tag = 0;
            bits = 0;
            break;
    }
    return FillWaveFormat(tag, rate, channels, bits);
}

int FormatCodeOf(const WAVEFORMATEX& f) {
    switch (f.wBitsPerSample) {
        case 8: return 1;
        case 16: return 2;
        case 24: return 4;
        case 32: return f.wFormatTag == WAVE_FORMAT_PCM ? 8 : 16;
        default: return -1;
    }
}

bool IsValidOutputFormat(const WAVEFORMATEX& f) {
    return f.wFormatTag != 0 && (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec >= 8000 &&
           f.nSamplesPerSec <= 96000 && f.wBitsPerSample >= 8 && f.wBitsPerSample <= 32;
}

bool IsLossyFormat(int codec) {
    return codec == fmtMP3 || codec == fmtWMA || codec == fmtOGG || codec == fmtAMR || codec == fmtOpus ||
           codec == fmtM4A;
}

std::string FormatSettingsProblem(const TConfig& cfg) {
    // "Same As Original" is the rendering's rate, which OpeningRate gives.
    if (cfg.codec == fmtMP3) return Mp3RateProblem(OpeningRate(cfg), Mp3BitRateOf(cfg));
    return {};
}

}  // namespace quavrel
