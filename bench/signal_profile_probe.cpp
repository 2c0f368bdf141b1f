// SPDX-License-Identifier: GPL-3.0-or-later
// Reads raw 32-bit float stereo frames (ffmpeg -f f32le -ac 2 -) from standard input and
// prints what SignalProfile makes of them: the verdict, the longest steady run, the share of
// noise-like windows, and the CPU time the profile took. With --windows, every window's
// figures too. For choosing the profile's thresholds on real renders and for its cost.
//
// usage: quavrel_signal_profile_probe RATE [--drum] [--windows] < frames.f32
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "cpu_time.h"
#include "platform/dsp/signal_profile.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RATE [--drum] [--windows] < frames.f32\n", argv[0]);
        return 2;
    }
    const int rate = std::atoi(argv[1]);
    bool drum = false, windows = false;
    for (int i = 2; i < argc; ++i) {
        drum = drum || std::strcmp(argv[i], "--drum") == 0;
        windows = windows || std::strcmp(argv[i], "--windows") == 0;
    }
    // The whole input first, so that the time is the profile's alone.
    std::vector<float> input;
    std::vector<float> block(2 * 4096);
    for (std::size_t got; (got = std::fread(block.data(), sizeof(float) * 2, 4096, stdin)) > 0;)
        input.insert(input.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(2 * got));
    const std::size_t frames = input.size() / 2;
    // The best of five runs, fed in blocks of 1024 frames as the renderer hands them: each
    // block is copied into a small buffer first (not timed), so that it is in the cache as a
    // block just rendered is.
    double cpu = HUGE_VAL;
    std::unique_ptr<quavrel::SignalProfile> profile;
    quavrel::SignalProfile::Verdict v;
    std::vector<float> fresh(2 * 1024);
    for (int run = 0; run < 5; ++run) {
        double start = quavrel::bench::CpuSeconds();
        profile = std::make_unique<quavrel::SignalProfile>(rate);
        double used = quavrel::bench::CpuSeconds() - start;
        for (std::size_t at = 0; at < frames; at += 1024) {
            const std::size_t n = std::min<std::size_t>(1024, frames - at);
            std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(2 * at), 2 * n, fresh.begin());
            start = quavrel::bench::CpuSeconds();
            profile->add(fresh.data(), n, 2);
            used += quavrel::bench::CpuSeconds() - start;
        }
        start = quavrel::bench::CpuSeconds();
        v = profile->verdict(drum);
        cpu = std::min(cpu, used + quavrel::bench::CpuSeconds() - start);
    }
    if (windows)
        for (std::size_t i = 0; i < profile->windows().size(); ++i) {
            const auto& w = profile->windows()[i];
            std::printf("%7.1f %8.2f dB flat %.3f", 0.1 * static_cast<double>(i),
                        w.meanSquare > 0 ? 10.0 * std::log10(w.meanSquare) : -999.0, w.flatness);
            if (i % 10 == 9 && i / 10 < profile->blocks().size()) {
                const auto& b = profile->blocks()[i / 10];
                std::printf("   second %8.2f dB sim %.4f", b.meanSquare > 0 ? 10.0 * std::log10(b.meanSquare) : -999.0,
                            b.similarity);
            }
            std::printf("\n");
        }
    std::printf("seconds %.1f steady %.1f noise %.2f silent %d flat %d noise_like %d cpu_ms %.2f why \"%s\"\n",
                static_cast<double>(frames) / rate, v.steadySeconds, v.noiseShare, v.silent, v.flat, v.noiseLike,
                cpu * 1000.0, v.why.c_str());
}
