// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory and reader start-up cost of the MIDI source with several workers: each of
// N threads renders the given files (round robin) through its own TMIDIReader at 44.1 kHz
// with effects on, as the converter's workers do. Built and run by bench/memory_bench.sh.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: memory_probe SOUNDFONT WORKERS FILE...\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const int workers = std::stoi(argv[2]);
    std::vector<std::string> files(argv + 3, argv + argc);
    const auto t0 = Clock::now();
    quavrel::InitAudio(argv[1]);
    if (!quavrel::SoundFontLoaded()) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], quavrel::SoundFontError().c_str());
        return 1;
    }
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::atomic<std::size_t> next{0};
    std::atomic<long long> openMicros{0}, opens{0}, bytes{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < files.size();) {
                const auto start = Clock::now();
                quavrel::TMIDIReader reader(files[i], 44100, true);
                openMicros += std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
                ++opens;
                const std::uint8_t* data = nullptr;
                std::size_t n = 0;
                while (!reader.ReadBlock(data, n)) bytes += static_cast<long long>(n);
            }
        });
    for (auto& t : threads) t.join();
    const double total = std::chrono::duration<double>(Clock::now() - t0).count();
    quavrel::FreeAudio();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("workers=%d files=%zu font_load_s=%.2f mean_reader_open_ms=%.1f total_s=%.2f audio_s=%.1f peak_rss_mb=%.1f\n",
                workers, files.size(), loadSeconds, opens ? openMicros / 1000.0 / opens : 0.0, total,
                bytes / 8.0 / 44100.0, usage.ru_maxrss / 1024.0);
    return 0;
}
