// SPDX-License-Identifier: GPL-3.0-or-later
#include "ape_test_support.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/temp_dir.h"

namespace quavrel::test {

const char* SignalName(Signal s) {
    switch (s) {
        case Signal::Silence: return "Silence";
        case Signal::Music: return "Music";
        case Signal::Identical: return "Identical";
        case Signal::Square: return "Square";
        case Signal::Noise: return "Noise";
        case Signal::Extremes: return "Extremes";
    }
    return "?";
}

namespace {
void Put(Pcm& out, int v) {
    v = std::clamp(v, -32768, 32767);
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A few overlapping notes with attack/decay envelopes over a low drone, like a rendered
// arrangement; per channel, as doubles. Note times count in 1/44100 s so that the signal
// does not depend on the rate it is tagged with.
std::vector<std::vector<double>> MakeMusic(int channels, std::size_t blocks, std::mt19937& rng) {
    std::vector<std::vector<double>> out(static_cast<std::size_t>(channels), std::vector<double>(blocks));
    for (int c = 0; c < channels; ++c)
        for (std::size_t n = 0; n < blocks; ++n)
            out[c][n] = 1500 * std::sin(2 * M_PI * 55 * static_cast<double>(n) / 44100.0 + c);
    std::uniform_real_distribution<double> pitch(110, 1200), amp(2000, 7000), len(4000, 35000), pan(0.2, 0.8);
    for (double at = 0; at < static_cast<double>(blocks); at += 2000 + len(rng) / 4) {
        const double freq = pitch(rng), a = amp(rng), length = len(rng), p = pan(rng);
        const auto first = static_cast<std::size_t>(at);
        const std::size_t last = std::min(blocks, first + static_cast<std::size_t>(length));
        for (std::size_t n = first; n < last; ++n) {
            const double local = static_cast<double>(n - first);
            const double env = std::min(1.0, local / 500) * std::exp(-3.0 * local / length);
            const double phase = 2 * M_PI * freq * static_cast<double>(n) / 44100.0;
            const double v = a * env * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
            out[0][n] += v * p;
            if (channels == 2) out[1][n] += v * (1 - p);
        }
    }
    return out;
}
}  // namespace

Pcm MakeSignal(Signal s, int channels, std::size_t blocks, std::uint32_t seed) {
    Pcm out;
    out.reserve(blocks * static_cast<std::size_t>(channels) * 2);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> full(-32768, 32767);
    std::normal_distribution<double> hiss(0.0, 40.0);

    std::vector<std::vector<double>> music;
    if (s == Signal::Music) music = MakeMusic(channels, blocks, rng);
    if (s == Signal::Identical) music = MakeMusic(1, blocks, rng);
    for (std::size_t n = 0; n < blocks; ++n) {
        switch (s) {
            case Signal::Silence:
                for (int c = 0; c < channels; ++c) Put(out, 0);
                break;
            case Signal::Music:
                for (int c = 0; c < channels; ++c) Put(out, static_cast<int>(std::lround(music[c][n] + hiss(rng))));
                break;
            case Signal::Identical: {
                const int v = static_cast<int>(std::lround(music[0][n] + hiss(rng)));
                for (int c = 0; c < channels; ++c) Put(out, v);
                break;
            }
            case Signal::Square: {
                const int v = (n / 50) % 2 == 0 ? 32767 : -32768;
                Put(out, v);
                if (channels == 2) Put(out, v == 32767 ? -32768 : 32767);
                break;
            }
            case Signal::Noise:
                for (int c = 0; c < channels; ++c) Put(out, full(rng));
                break;
            case Signal::Extremes: {
                const int v = n % 2 == 0 ? 32767 : -32768;
                Put(out, v);
                if (channels == 2) Put(out, v == 32767 ? -32768 : 32767);
                break;
            }
        }
    }
    return out;
}

WAVEFORMATEX Pcm16Format(int channels, int rate) {
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<std::uint16_t>(channels);
    f.nSamplesPerSec = static_cast<std::uint32_t>(rate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<std::uint16_t>(channels * 2);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    return f;
}

int EncodeApe(const std::string& path, const Pcm& pcm, int channels, int rate, const EncodeOptions& options,
              std::string* error) {
    const WAVEFORMATEX format = Pcm16Format(channels, rate);
    ape::APECompress compressor;
    compressor.SetBlocksPerFrame(options.frameBlocks);
    int rc = compressor.Start(path, &format, options.maxAudioBytes, options.level, nullptr,
                              ape::CreateWavHeaderOnDecompression);
    for (std::size_t at = 0; rc == 0 && at < pcm.size(); at += options.chunkBytes)
        rc = compressor.AddData(pcm.data() + at, std::min(options.chunkBytes, pcm.size() - at));
    if (rc == 0) rc = compressor.Finish(nullptr, 0, 0);
    if (error) *error = compressor.ErrorText();
    return rc;
}

bool DecodeWithFfmpeg(const std::string& path, Pcm& pcm, std::string* error) {
    std::string out;
    const int rc = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-err_detect", "crccheck+explode",
                               "-i", path, "-f", "s16le", "-"},
                              &out);
    pcm.assign(out.begin(), out.end());
    if (rc != 0 && error) *error = "ffmpeg exited with " + std::to_string(rc);
    return rc == 0;
}

bool DecodeAllWithFfmpeg(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-y"};
    for (const auto& in : inputs) {
        // Input options apply to the next -i only.
        for (const char* a : {"-err_detect", "crccheck+explode", "-i"}) argv.emplace_back(a);
        argv.push_back(in);
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        argv.emplace_back("-map");
        argv.push_back(std::to_string(i) + ":a");
        for (const char* a : {"-f", "s16le"}) argv.emplace_back(a);
        argv.push_back(outputs[i]);
    }
    return RunProgram(argv) == 0;
}

std::string ProbeStream(const std::string& path, const std::string& entries) {
    std::string out;
    RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entries, "-of",
                "default=noprint_wrappers=1", path},
               &out);
    return out;
}

std::uint32_t Le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t Le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

namespace {
std::string Md5Sum(const std::string& bytes) {
    TempDir dir;
    WriteFileBytes(dir.file("data"), bytes);
    std::string out;
    RunProgram({"md5sum", dir.file("data")}, &out);
    return out.substr(0, 32);
}
}  // namespace

std::string FormatMd5(const std::string& path) {
    const std::string f = ReadFileBytes(path);
    const std::uint32_t descriptor = Le32(f, 8), header = Le32(f, 12), seek = Le32(f, 16);
    const std::uint64_t stored = std::uint64_t{Le32(f, 20)} + Le32(f, 24) + (std::uint64_t{Le32(f, 28)} << 32) +
                                 Le32(f, 32);
    const std::size_t tableEnd = descriptor + header + seek;
    return Md5Sum(f.substr(tableEnd, stored) + f.substr(descriptor, header + seek));
}

std::string StoredMd5(const std::string& path) {
    const std::string f = ReadFileBytes(path);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 36; i < 52; ++i) {
        out += hex[std::uint8_t(f[i]) >> 4];
        out += hex[std::uint8_t(f[i]) & 15];
    }
    return out;
}

}  // namespace quavrel::test
