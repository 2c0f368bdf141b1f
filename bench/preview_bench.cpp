// SPDX-License-Identifier: GPL-3.0-or-later
// Preview responsiveness: how long Play takes to start a file (the playback stream's
// synthesiser is made on first use) and how long a seek holds the audio thread (it runs
// under the device lock). Uses SDL's dummy driver unless SDL_AUDIODRIVER says otherwise.
//
//   quavrel_preview_bench SOUNDFONT FILE.mid...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "writers/message_sink.h"

namespace {

struct PrintMessages : quavrel::MessageSink {
    void showMessage(const std::string&, const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <class F>
double Time(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return Ms(std::chrono::steady_clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SOUNDFONT FILE.mid...\n", argv[0]);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PrintMessages messages;
    quavrel::InitAudio(argv[1], &messages);
    if (!quavrel::SoundFontLoaded()) return 1;
    std::printf("| file | length s | open ms | first Play ms | seek 50%% ms | seek 95%% ms | seek back to 5%% ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (int i = 2; i < argc; ++i) {
        std::unique_ptr<quavrel::TMIDIReader> reader;
        const double open = Time([&] { reader = std::make_unique<quavrel::TMIDIReader>(argv[i], 44100, true); });
        if (!reader->Opened()) continue;
        const double play = Time([&] { reader->Play(); });
        const double seek50 = Time([&] { reader->SeekPercent(50); });
        const double seek95 = Time([&] { reader->SeekPercent(95); });
        const double seek5 = Time([&] { reader->SeekPercent(5); });
        reader->Stop();
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("| %s | %d | %.1f | %.1f | %.1f | %.1f | %.1f |\n", name.c_str(), reader->GetDuration(), open, play,
                    seek50, seek95, seek5);
    }
    quavrel::FreeAudio();
    return 0;
}
