// SPDX-License-Identifier: GPL-3.0-or-later
// What the clean-sound stages cost: CPU time of rendering each file three ways, in one
// process with the SoundFont loaded once, everything up to the writer (which is the same
// in all three and left out, so the shares shown are upper bounds of the real ones):
//   raw:        the synthesiser's float, converted to 16-bit (what the render did before
//               the headroom guard, the end fade and the loudness measurement existed);
//   plain:      the same through the finishing stages (a conversion without tags);
//   measured:   plain, measured for the tags' ReplayGain values (a conversion with tags);
//   normalised: measured raw into the spill buffer, then the stages at the gain, measured.
// Rounds alternate between the three; each keeps its fastest. Built and run by
// bench/sound_bench.sh.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "engine/normalised_render.h"
#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/sample_converter.h"
#include "cpu_time.h"

using quavrel::bench::CpuSeconds;

namespace {

using namespace quavrel;

struct Sink {
    SampleConverter converter{44100, 44100, 2, 2, sfFloat32, sfInt16};
    std::vector<std::uint8_t> out = std::vector<std::uint8_t>(converter.MaxOutputBytes());
    LoudnessMeter meter{44100, 2};
    std::size_t bytes = 0;
};

template <class Blocks>
std::size_t Drain(Blocks& blocks, Sink& sink) {
    const std::uint8_t* data = nullptr;
    std::size_t n = 0;
    while (!blocks.ReadBlock(data, n)) sink.bytes += sink.converter.process(data, n, sink.out.data());
    return sink.bytes;
}

double Raw(const std::string& file) {
    TMIDIReader reader(file, 44100, true);
    reader.SetEnding({}, false);
    Sink sink;
    const double t = CpuSeconds();
    Drain(reader, sink);
    return CpuSeconds() - t;
}

double Plain(const std::string& file, bool measured) {
    TMIDIReader reader(file, 44100, true);
    Sink sink;
    if (measured) sink.converter.measureWith(&sink.meter);
    const double t = CpuSeconds();
    Drain(reader, sink);
    if (measured) sink.meter.integratedLufs();
    return CpuSeconds() - t;
}

double Normalised(const std::string& file, double lufs, bool& spilled) {
    TMIDIReader reader(file, 44100, true);
    reader.SetEnding({}, false);
    std::atomic<bool> cancel{false};
    Sink sink;
    sink.converter.measureWith(&sink.meter);
    const double t = CpuSeconds();
    NormalisedRender normalised(reader, lufs, 2, false, cancel, nullptr);  // one stereo output
    Drain(normalised, sink);
    sink.meter.integratedLufs();
    spilled = normalised.spilled();
    return CpuSeconds() - t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sound_cost SOUNDFONT ROUNDS FILE...\n");
        return 2;
    }
    InitAudio(argv[1]);
    if (!SoundFontLoaded()) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const int rounds = std::stoi(argv[2]);
    double sumRaw = 0, sumPlain = 0, sumMeasured = 0, sumNorm = 0;
    std::printf("| file | audio s | raw CPU s | plain CPU s | plain/raw | measured CPU s | measured/raw | normalised CPU s | "
                "normalised/measured |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int i = 3; i < argc; ++i) {
        const std::string file = argv[i];
        double raw = std::numeric_limits<double>::max(), plain = raw, measured = raw, norm = raw;
        bool spilled = false;
        for (int r = 0; r < rounds; ++r) {
            raw = std::min(raw, Raw(file));
            plain = std::min(plain, Plain(file, false));
            measured = std::min(measured, Plain(file, true));
            norm = std::min(norm, Normalised(file, -16.0, spilled));
        }
        TMIDIReader info(file, TMIDIReader::ForInfo{});
        const double audio = static_cast<double>(info.GetLength()) / 8.0 / 44100.0;
        std::printf("| %s | %.1f | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f%s | %.2f |\n",
                    file.substr(file.rfind('/') + 1).c_str(), audio, raw, plain, plain / raw, measured, measured / raw, norm,
                    spilled ? " (spilled)" : "", norm / measured);
        sumRaw += raw;
        sumPlain += plain;
        sumMeasured += measured;
        sumNorm += norm;
    }
    std::printf("| total | | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f |\n", sumRaw, sumPlain, sumPlain / sumRaw,
                sumMeasured, sumMeasured / sumRaw, sumNorm, sumNorm / sumMeasured);
    FreeAudio();
    return 0;
}
