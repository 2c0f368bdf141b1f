// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesiser's two interpolations side by side: how much of a pure tone comes out as
// something else (aliasing and distortion: the energy outside the tone), on a sine sample
// played at and above its pitch (a sweep up the keyboard), on a bright sine sample and a
// dull one played below their pitch (transposed down), and how far real music rendered
// both ways lies apart (the difference's energy against the music's); with the CPU time
// each interpolation costs to render that music. Rendering only: no effects on the tones,
// no finishing stages, no encoder. Built and run by bench/interpolation_bench.sh.
//
// usage: quavrel_interpolation_quality WORKDIR SOUNDFONT ROUNDS [MUSIC.mid...]
#include <time.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"
#include "cpu_time.h"

using quavrel::bench::CpuSeconds;

namespace {

using namespace quavrel;

constexpr int Rate = 44100;
constexpr std::size_t Window = 16384;  // frames analysed per note, from 0.2 s after its start
constexpr int OnTicks = 576, GapTicks = 192;  // 0.6 s on, 0.2 s off at 120 bpm and 480 ppq

struct Method {
    const char* name;
    int fluid;
};
const Method Methods[] = {{"4th order", FLUID_INTERP_4THORDER}, {"7th order", FLUID_INTERP_7THORDER}};

// The stereo float frames of `midi` with the default font, effects as asked, raw.
std::vector<float> Render(const std::string& midi, int method, bool effects, double* cpu = nullptr) {
    TMIDIReader reader(midi, Rate, effects);
    reader.SetEnding({}, false);
    reader.SetInterpolation(method);
    std::vector<float> frames;
    const double t = CpuSeconds();
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    while (!reader.ReadBlock(data, bytes)) {
        const auto* f = reinterpret_cast<const float*>(data);
        frames.insert(frames.end(), f, f + bytes / sizeof(float));
    }
    if (cpu) *cpu = CpuSeconds() - t;
    return frames;
}

// Energy outside the tone at `hz` over the whole energy of the windowed left channel.
struct Split {
    double outside = 0.0, total = 0.0;
};
Split Analyse(const std::vector<float>& frames, std::size_t from, double hz) {
    std::vector<double> x(Window);
    Split s;
    for (std::size_t n = 0; n < Window; ++n) {
        // 4-term Blackman-Harris: side lobes below -92 dB, main lobe +-4 bins.
        const double a = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(Window);
        const double w = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2 * a) - 0.01168 * std::cos(3 * a);
        x[n] = (2 * (from + n) < frames.size() ? frames[2 * (from + n)] : 0.0f) * w;
        s.total += x[n] * x[n];
    }
    const long k0 = std::lround(hz * static_cast<double>(Window) / Rate);
    double tone = 0.0;
    for (long k = std::max(1L, k0 - 6); k <= k0 + 6; ++k) {
        std::complex<double> sum = 0.0;
        const double step = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(Window);
        for (std::size_t n = 0; n < Window; ++n) sum += x[n] * std::polar(1.0, step * static_cast<double>(n));
        // Both halves of the spectrum: a real signal's bin k and bin N-k.
        tone += 2.0 * std::norm(sum) / static_cast<double>(Window);
    }
    s.outside = std::max(0.0, s.total - tone);
    return s;
}

double Db(double ratio) { return ratio > 0 ? 10.0 * std::log10(ratio) : -999.0; }

// One note per key, each 0.6 s, 0.2 s apart.
std::string KeyRun(int from, int to) {
    test::MidiTrack t;
    t.tempo(0, 500000);
    for (int key = from; key <= to; ++key) t.noteOn(key == from ? 0 : GapTicks, 0, key, 127).noteOff(OnTicks, 0, key);
    return test::MakeMidiFile(0, 480, {t});
}

void Tones(const std::string& work, const char* what, int octave, int from, int to) {
    const std::string font = work + "/sine" + std::to_string(octave) + ".sf2";
    test::Sf2Spec spec;
    spec.toneOctave = octave;
    test::WriteFileBytes(font, test::MakeSoundFont(spec));
    const std::string midi = work + "/keys.mid";
    test::WriteFileBytes(midi, KeyRun(from, to));
    InitAudio(font);
    std::printf("| %s (%.0f Hz sample, keys %d-%d) |", what, 440.0 * std::ldexp(1.0, octave), from, to);
    for (const Method& m : Methods) {
        const std::vector<float> frames = Render(midi, m.fluid, false);
        double outside = 0.0, total = 0.0, worst = -999.0;
        for (int key = from; key <= to; ++key) {
            const std::size_t start = static_cast<std::size_t>((key - from) * (OnTicks + GapTicks)) * Rate / 960;
            const Split s = Analyse(frames, start + Rate / 5, 440.0 * std::pow(2.0, (key - 69) / 12.0));
            outside += s.outside;
            total += s.total;
            worst = std::max(worst, Db(s.outside / s.total));
        }
        std::printf(" %.1f dB (worst %.1f) |", Db(outside / total), worst);
    }
    std::printf("\n");
    FreeAudio();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WORKDIR SOUNDFONT ROUNDS [MUSIC.mid...]\n", argv[0]);
        return 2;
    }
    const std::string work = argv[1], soundFont = argv[2];
    const int rounds = std::max(1, std::atoi(argv[3]));
    std::printf("| Energy outside the tone | %s | %s |\n|---|---:|---:|\n", Methods[0].name, Methods[1].name);
    Tones(work, "sweep up, at and above the sample's pitch", 0, 69, 108);
    Tones(work, "bright sample transposed down", 3, 45, 104);
    Tones(work, "dull sample transposed down", 0, 21, 68);

    InitAudio(soundFont);
    if (!SoundFontLoaded()) {
        std::fprintf(stderr, "cannot load %s\n", soundFont.c_str());
        return 1;
    }
    std::printf("\n| Music (reverb and chorus on) | seconds | 4th against 7th order | CPU s, 4th | CPU s, 7th | 4th / 7th |\n"
                "|---|---:|---:|---:|---:|---:|\n");
    double cpuAll[2] = {0, 0};
    for (int i = 4; i < argc; ++i) {
        std::vector<float> out[2];
        double best[2] = {1e9, 1e9};
        for (int r = 0; r < rounds; ++r)
            for (int m = 0; m < 2; ++m) {
                double cpu = 0.0;
                out[m] = Render(argv[i], Methods[m].fluid, true, &cpu);
                best[m] = std::min(best[m], cpu);
            }
        double diff = 0.0, signal = 0.0;
        const std::size_t n = std::min(out[0].size(), out[1].size());
        for (std::size_t k = 0; k < n; ++k) {
            diff += (out[0][k] - out[1][k]) * static_cast<double>(out[0][k] - out[1][k]);
            signal += out[1][k] * static_cast<double>(out[1][k]);
        }
        cpuAll[0] += best[0];
        cpuAll[1] += best[1];
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("| %s | %.1f | %.1f dB | %.2f | %.2f | %.2f |\n", name.c_str(), static_cast<double>(n / 2) / Rate,
                    Db(diff / signal), best[0], best[1], best[0] / best[1]);
    }
    std::printf("| **all** | | | **%.2f** | **%.2f** | **%.2f** |\n", cpuAll[0], cpuAll[1], cpuAll[0] / cpuAll[1]);
    FreeAudio();
    return 0;
}
