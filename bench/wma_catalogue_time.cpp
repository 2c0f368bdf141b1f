// SPDX-License-Identifier: GPL-3.0-or-later
// Times the WMA catalogue as start-up builds it and prints what it found; then times
// the WMA writer on one minute of PCM. Built and run by bench/wma_catalogue.sh (see
// bench/README.md, section "WMA").
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "writers/wma_catalogue.h"
#include "writers/wma_formats.h"
#include "writers/wma_writer.h"

namespace {
double Ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
// CPU time of this thread: on a busy machine the wall clock also counts other programs.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}
}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    quavrel::TConfig cfg;  // defaults: wmacodec 20, wmaformat 100
    quavrel::WMACatalogue catalogue;

    const double c0 = CpuMs();
    const auto t0 = Clock::now();
    const bool built = catalogue.StartUp(cfg, nullptr);
    const auto t1 = Clock::now();
    const double c1 = CpuMs();
    if (!built) {
        std::puts("WMA encoders not available");
        return 1;
    }
    const auto defaultList = catalogue.WMAFormatList();
    const int defaultCodec = cfg.wmacodec;
    const auto t2 = Clock::now();
    catalogue.configwma3(0);
    const auto t3 = Clock::now();
    const auto otherList = catalogue.WMAFormatList();
    const auto t4 = Clock::now();
    catalogue.configwma3(defaultCodec);
    const auto t5 = Clock::now();

    std::printf("start-up catalogue (codec %d listed): %.1f ms\n", defaultCodec, Ms(t1 - t0));
    std::printf("  of which CPU time:                 %.1f ms\n", c1 - c0);
    std::printf("first listing of codec 0:           %.1f ms\n", Ms(t3 - t2));
    std::printf("listing again (kept answers):       %.2f ms\n", Ms(t5 - t4));
    for (std::size_t c = 0; c < catalogue.WMACodecList().size(); ++c) {
        const auto& list = static_cast<int>(c) == defaultCodec ? defaultList : otherList;
        std::printf("codec %zu: %s, %zu formats\n", c, catalogue.WMACodecList()[c].c_str(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) std::printf("  %3zu  %s\n", i, list[i].c_str());
    }
    std::printf("defaults select codec %d, format %d\n", cfg.wmacodec, cfg.wmaformat);

    // One minute of a 440 Hz tone through the writer, in the pipeline's 8,192-byte blocks.
    const auto it = std::find(defaultList.begin(), defaultList.end(), "128 kbps, 44 kHz, stereo CBR");
    if (it == defaultList.end()) return 0;
    cfg.wmaformat = static_cast<int>(it - defaultList.begin());
    quavrel::WAVEFORMATEX f;
    f.wFormatTag = quavrel::WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 44100;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 4;
    f.nAvgBytesPerSec = 44100 * 4;
    std::vector<std::int16_t> pcm(44100 * 60 * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i / 2) / 44100));
    const std::string path = (std::filesystem::temp_directory_path() / "quavrel-wma-bench.wma").string();
    const auto w0 = Clock::now();
    {
        auto writer = quavrel::WMAwriter::Create(path, quavrel::WriterEnv{cfg, f, nullptr, catalogue.WMAFormats()});
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(pcm.data());
        const std::size_t total = pcm.size() * 2;
        for (std::size_t at = 0; at < total; at += 8192) writer->Write(bytes + at, std::min<std::size_t>(8192, total - at));
        writer->Finish();
    }
    const auto w1 = Clock::now();
    std::printf("writer, 60 s of 44.1 kHz stereo at 128 kbps: %.0f ms (%.0fx real time), %.0f kB\n", Ms(w1 - w0),
                60000.0 / Ms(w1 - w0), std::filesystem::file_size(path) / 1000.0);
    std::filesystem::remove(path);
    return 0;
}
