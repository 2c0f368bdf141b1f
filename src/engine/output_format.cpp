// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_format.h"

#include "writers/writer.h"

namespace quavrel {

namespace {
bool KnownFormat(int codec) { return codec >= 0 && codec < fmtCount; }
}  // namespace

int OpeningRate(const TConfig& cfg, WMAFormatList wmaFormats) {
    if (!KnownFormat(cfg.codec)) return 44100;
    // The rate the format's PCM has when the source plays at 44100 Hz: every format that
    // keeps the source's rate takes that one.
    PcmShape pcm{WAVE_FORMAT_PCM, 44100, 2, 16};
    WriterClassOf(cfg.codec).shapePcm(cfg, wmaFormats, pcm);
    return pcm.rate;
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

WAVEFORMATEX ResolveOutputFormat(const TConfig& cfg, int tag, int rate, int channels, int bits, WMAFormatList wmaFormats) {
    if (!KnownFormat(cfg.codec)) return FillWaveFormat(0, rate, channels, 0);
    PcmShape pcm{tag, rate, channels, bits};
    WriterClassOf(cfg.codec).shapePcm(cfg, wmaFormats, pcm);
    return FillWaveFormat(pcm.tag, pcm.rate, pcm.channels, pcm.bits);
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

bool IsLossyFormat(int codec) { return KnownFormat(codec) && WriterClassOf(codec).lossy; }

std::string FormatSettingsProblem(const TConfig& cfg) {
    if (!KnownFormat(cfg.codec)) return {};
    const WriterClass& row = WriterClassOf(cfg.codec);
    // "Same As Original" is the rendering's rate, which OpeningRate gives.
    return row.settingsProblem ? row.settingsProblem(cfg, OpeningRate(cfg)) : std::string{};
}

}  // namespace quavrel
