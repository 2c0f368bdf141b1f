// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a lossy output on its own: each file given is decoded and measured (integrated
// loudness, sample and true peak) `rounds` times, as a conversion does once it has written
// it. Prints the CPU time of one check per file (with the figures it read) and in all.
//
// usage: quavrel_decoded_check ROUNDS FILE...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ffmpeg/decoded_loudness.h"
#include "platform/ffmpeg/ffmpeg_log.h"
#include "cpu_time.h"

using quavrel::bench::CpuSeconds;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROUNDS FILE...\n", argv[0]);
        return 2;
    }
    // FFmpeg's errors only, as a conversion passes them on (not its notes on AMR's duration).
    quavrel::ffmpeg::RouteLibraryLog([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const int rounds = std::max(1, std::atoi(argv[1]));
    double total = 0.0;
    for (int i = 2; i < argc; ++i) {
        double best = 1e9;
        std::optional<quavrel::DecodedLoudness> heard;
        for (int r = 0; r < rounds; ++r) {
            const double start = CpuSeconds();
            heard = quavrel::MeasureDecodedFile(argv[i]);
            const double spent = CpuSeconds() - start;
            if (!heard) {
                std::fprintf(stderr, "cannot decode %s\n", argv[i]);
                return 1;
            }
            best = std::min(best, spent);
        }
        total += best;
        std::printf("%s %.4f %.2f LUFS %.2f dBTP\n", argv[i], best, heard->integratedLufs, 20.0 * std::log10(heard->truePeak));
    }
    std::printf("total %.4f\n", total);
    return 0;
}
