// SPDX-License-Identifier: GPL-3.0-or-later
// One long file rendered whole and split across synthesisers (the long-file rules of
// PlanSplit, which the converter does not use yet): wall time of the rendering alone, as the
// writers would receive it, with the parts on as many cores as the process may use.
// Built and run by bench/split_bench.sh.
//
// usage: quavrel_split_render SOUNDFONT MIDI ROUNDS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "engine/pipeline/split_plan.h"

namespace {

using namespace quavrel;

double RenderSeconds(const std::string& midi, const SplitRules& rules, int& parts) {
    TMIDIReader reader(midi, 44100, true);
    reader.SetSplitRules(rules);
    const auto start = std::chrono::steady_clock::now();
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    while (!reader.ReadBlock(data, bytes)) {
    }
    parts = reader.RenderParts();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOUNDFONT MIDI ROUNDS\n", argv[0]);
        return 2;
    }
    InitAudio(argv[1]);
    if (!SoundFontLoaded()) return 1;
    const int rounds = std::max(1, std::atoi(argv[3]));
    double whole = 1e9, split = 1e9;
    int wholeParts = 0, splitParts = 0;
    for (int r = 0; r < rounds; ++r) {
        whole = std::min(whole, RenderSeconds(argv[2], SplitRules{}, wholeParts));
        split = std::min(split, RenderSeconds(argv[2], LongFileSplit, splitParts));
    }
    std::printf("%.2f %d %.2f %d\n", whole, wholeParts, split, splitParts);
    FreeAudio();
    return 0;
}
