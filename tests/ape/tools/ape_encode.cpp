// SPDX-License-Identifier: GPL-3.0-or-later
// ape_encode: raw 16-bit little-endian PCM (a file or "-" for stdin) to an .ape file with
// our compressor, for the benchmark and for checking files by hand:
//   ape_encode [--frame-blocks N] [--time] RATE CHANNELS LEVEL in.raw out.ape
// With --time it prints the seconds spent in the compressor (reading excluded): wall-clock
// and this process's CPU time, which a busy machine distorts less.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ape/ape_compress.h"

int main(int argc, char** argv) {
    std::uint32_t frameBlocks = 0;
    bool timed = false;
    int i = 1;
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--frame-blocks") == 0 && i + 1 < argc)
            frameBlocks = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--time") == 0)
            timed = true;
    }
    if (argc - i != 5) {
        std::fprintf(stderr, "usage: ape_encode [--frame-blocks N] [--time] RATE CHANNELS LEVEL in.raw out.ape\n");
        return 2;
    }
    const int rate = std::atoi(argv[i]);
    const int channels = std::atoi(argv[i + 1]);
    const int level = std::atoi(argv[i + 2]);
    const std::string in = argv[i + 3], out = argv[i + 4];

    std::FILE* f = in == "-" ? stdin : std::fopen(in.c_str(), "rb");
    if (!f) {
        std::perror(in.c_str());
        return 1;
    }
    std::vector<std::uint8_t> pcm;
    std::uint8_t buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) pcm.insert(pcm.end(), buf, buf + n);
    if (f != stdin) std::fclose(f);

    quavrel::WAVEFORMATEX fmt;
    fmt.wFormatTag = quavrel::WAVE_FORMAT_PCM;
    fmt.nChannels = static_cast<std::uint16_t>(channels);
    fmt.nSamplesPerSec = static_cast<std::uint32_t>(rate);
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = static_cast<std::uint16_t>(channels * 2);
    fmt.nAvgBytesPerSec = fmt.nSamplesPerSec * fmt.nBlockAlign;

    auto cpuSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    quavrel::ape::APECompress compressor;
    compressor.SetBlocksPerFrame(frameBlocks);
    int rc = compressor.Start(out, &fmt, -1, level, nullptr, quavrel::ape::CreateWavHeaderOnDecompression);
    // Blocks of the size the render pipeline hands over.
    for (std::size_t at = 0; rc == 0 && at < pcm.size(); at += 8192)
        rc = compressor.AddData(pcm.data() + at, std::min<std::size_t>(8192, pcm.size() - at));
    if (rc == 0) rc = compressor.Finish(nullptr, 0, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuStart;
    if (rc != 0) {
        std::fprintf(stderr, "ape_encode: %s (code %d)\n", compressor.ErrorText().c_str(), rc);
        return 1;
    }
    if (timed) std::printf("%.6f %.6f\n", seconds, cpu);
    return 0;
}
