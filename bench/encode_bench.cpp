// SPDX-License-Identifier: GPL-3.0-or-later
// Encoding cost per output format, in x realtime, on 44.1 kHz stereo 16-bit PCM: the
// synthesiser's output as the render pipeline receives it. For each format the PCM is
// first converted (untimed here, timed in its own column) to what the writer takes, in
// the pipeline's 8192-byte source blocks; then the writer is created, fed and finished
// into a file, best of a few runs. CPU time is the figure (the machine is shared).
//
// usage: quavrel_encode_bench [--wav file.wav] [--seconds 60] [--runs 3] [--out folder]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/output_format.h"
#include "platform/dsp/sample_converter.h"
#include "writers/writer.h"
#include "cpu_time.h"

using quavrel::bench::CpuSeconds;

using namespace quavrel;

namespace {

constexpr int SourceRate = 44100;
constexpr std::size_t SourceBlock = 8192;

// The "data" chunk of a 16-bit stereo 44.1 kHz WAV file.
std::vector<std::uint8_t> ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(file[at] | file[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(&file[8], "WAVE", 4) != 0)
        throw std::runtime_error(path + " is not a WAV file");
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::size_t size = u32(at + 4), body = at + 8;
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && body + 16 <= file.size())
            formatOk = u16(body) == 1 && u16(body + 2) == 2 && u32(body + 4) == SourceRate && u16(body + 14) == 16;
        if (std::memcmp(&file[at], "data", 4) == 0) {
            if (!formatOk) throw std::runtime_error(path + " is not 16-bit stereo 44100 Hz PCM");
            const std::size_t end = std::min(file.size(), body + size);
            return std::vector<std::uint8_t>(file.begin() + static_cast<long>(body), file.begin() + static_cast<long>(end));
        }
        at = body + size + (size & 1);
    }
    throw std::runtime_error(path + " has no data chunk");
}

// Music-like PCM without a synthesiser: chords of harmonic voices with decaying
// envelopes, a new chord every 250 ms, and noise bursts on the beats.
std::vector<std::uint8_t> SyntheticMusic(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * SourceRate);
    std::vector<std::uint8_t> pcm(frames * 4);
    std::mt19937 random(42);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    const double roots[] = {220.0, 246.94, 261.63, 293.66, 329.63, 349.23, 392.0};
    const double chord[] = {1.0, 1.25, 1.5, 2.0};
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / SourceRate;
        const auto step = static_cast<std::size_t>(t * 4);
        const double since = t - static_cast<double>(step) / 4, envelope = std::exp(-6 * since);
        const double root = roots[(step * 5) % std::size(roots)];
        double left = 0, right = 0;
        for (std::size_t v = 0; v < std::size(chord); ++v)
            for (int h = 1; h <= 4; ++h) {
                const double s = std::sin(2 * std::numbers::pi * root * chord[v] * h * t) / (h * 8.0);
                (v % 2 ? left : right) += s * 0.8;
                (v % 2 ? right : left) += s * 0.2;
            }
        const double drum = step % 2 == 0 ? white(random) * std::exp(-30 * since) * 0.3 : 0;
        const auto l = static_cast<std::int16_t>(std::clamp((left * envelope + drum) * 16000, -32767.0, 32767.0));
        const auto r = static_cast<std::int16_t>(std::clamp((right * envelope + drum) * 16000, -32767.0, 32767.0));
        std::memcpy(&pcm[i * 4], &l, 2);
        std::memcpy(&pcm[i * 4 + 2], &r, 2);
    }
    return pcm;
}

struct Case {
    const char* name;
    std::function<void(TConfig&)> settings;
};

struct Converted {
    WAVEFORMATEX format;
    std::vector<std::vector<std::uint8_t>> blocks;
    double cpuSeconds;
};

// The pipeline's conversion of the source blocks into the writer's format, best of `runs`.
Converted Convert(const TConfig& config, const std::vector<std::uint8_t>& pcm, int runs) {
    Converted c;
    c.format = ResolveOutputFormat(config, WAVE_FORMAT_PCM, SourceRate, 2, 16);
    c.cpuSeconds = 1e30;
    for (int run = 0; run < runs; ++run) {
        c.blocks.clear();
        SampleConverter converter(SourceRate, static_cast<int>(c.format.nSamplesPerSec), 2, c.format.nChannels,
                                  sfInt16, FormatCodeOf(c.format));
        std::vector<std::uint8_t> out(converter.MaxOutputBytes());
        auto keep = [&](std::size_t n) {
            if (n) c.blocks.emplace_back(out.begin(), out.begin() + static_cast<long>(n));
        };
        const double start = CpuSeconds();
        for (std::size_t at = 0; at < pcm.size(); at += SourceBlock)
            keep(converter.process(pcm.data() + at, std::min(SourceBlock, pcm.size() - at), out.data()));
        keep(converter.flush(out.data()));
        c.cpuSeconds = std::min(c.cpuSeconds, CpuSeconds() - start);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    std::string wav, outDir = std::filesystem::temp_directory_path() / "quavrel-encode-bench";
    double seconds = 60;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--wav") wav = argv[i + 1];
        else if (arg == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--out") outDir = argv[i + 1];
    }
    try {
        std::vector<std::uint8_t> pcm = wav.empty() ? SyntheticMusic(seconds) : ReadWav(wav);
        pcm.resize(std::min(pcm.size(), static_cast<std::size_t>(seconds * SourceRate) * 4));
        const double audioSeconds = static_cast<double>(pcm.size()) / (4.0 * SourceRate);
        std::filesystem::create_directories(outDir);

        const Case cases[] = {
            {"WAV 16-bit (reference)", [](TConfig& c) { c.codec = fmtWAV; }},
            {"MP3 CBR 128 kbit/s", [](TConfig& c) { c.codec = fmtMP3; }},
            {"MP3 CBR 320 kbit/s", [](TConfig& c) { c.codec = fmtMP3; c.mp3bitrate = 0; }},
            {"MP3 VBR q4, min 128", [](TConfig& c) { c.codec = fmtMP3; c.mp3vbr = true; }},
            {"Ogg Vorbis q5 (default)", [](TConfig& c) { c.codec = fmtOGG; }},
            {"Ogg Vorbis q10", [](TConfig& c) { c.codec = fmtOGG; c.oggquality = 10; }},
            {"FLAC level 5 (default)", [](TConfig& c) { c.codec = fmtFLAC; }},
            {"FLAC level 8", [](TConfig& c) { c.codec = fmtFLAC; c.flaccompression = 8; }},
            {"AMR-NB 12.2 kbit/s, 8 kHz mono", [](TConfig& c) { c.codec = fmtAMR; }},
            {"AMR-WB 23.85 kbit/s, 16 kHz mono", [](TConfig& c) { c.codec = fmtAMR; c.amrsamplerate = 0; }},
            {"Opus VBR 128 kbit/s (default), 48 kHz", [](TConfig& c) { c.codec = fmtOpus; }},
            {"Opus CBR 256 kbit/s, 48 kHz", [](TConfig& c) { c.codec = fmtOpus; c.opusbitrate = 256; c.opusbitratemode = 2; }},
            {"AAC (.m4a) 192 kbit/s (default)", [](TConfig& c) { c.codec = fmtM4A; }},
            {"AAC (.m4a) 320 kbit/s", [](TConfig& c) { c.codec = fmtM4A; c.m4abitrate = 320; }},
        };
        std::printf("Input: %.1f s of 44.1 kHz stereo 16-bit PCM (%s); best of %d runs, CPU time.\n\n", audioSeconds,
                    wav.empty() ? "synthetic" : wav.c_str(), runs);
        std::printf("| Format | Encode x realtime | Encode s per min of audio | Conversion x realtime | Output kbit/s |\n");
        std::printf("|---|---:|---:|---:|---:|\n");
        for (const Case& c : cases) {
            TConfig config;
            c.settings(config);
            const Converted input = Convert(config, pcm, runs);
            double best = 1e30;
            std::uintmax_t bytes = 0;
            for (int run = 0; run < runs; ++run) {
                const double start = CpuSeconds();
                auto writer = CreateWriter((std::filesystem::path(outDir) / "bench.mid").string(),
                                           WriterEnv{config, input.format, nullptr});
                for (const auto& block : input.blocks)
                    if (!writer->Write(block.data(), block.size())) throw std::runtime_error("write failed");
                if (!writer->Finish()) throw std::runtime_error("finish failed");
                best = std::min(best, CpuSeconds() - start);
                bytes = std::filesystem::file_size(writer->GetFileName());
                std::filesystem::remove(writer->GetFileName());
            }
            std::printf("| %s | %.0f | %.2f | %.0f | %.0f |\n", c.name, audioSeconds / best, best * 60 / audioSeconds,
                        audioSeconds / std::max(input.cpuSeconds, 1e-9), static_cast<double>(bytes) * 8 / audioSeconds / 1000);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "encode_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
