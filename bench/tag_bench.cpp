// SPDX-License-Identifier: GPL-3.0-or-later
// What tags add to a conversion: every MIDI file given is converted to each format with
// tags off and with tags on (the loudness measured for ReplayGain, the tags written), in CPU
// time of whole conversions; then the tags alone are written into a copy of the untagged
// output (the CPU time of the TagLib step). Prints one line per format.
//
// usage: quavrel_tag_bench SOUNDFONT FOLDER FILE.mid...   (outputs go into FOLDER)
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/output_tagging.h"
#include "engine/render_file.h"
#include "engine/midi_reader.h"
#include "platform/wma/wma_layer.h"
#include "writers/wma_catalogue.h"
#include "writers/writer.h"
#include "cpu_time.h"

using quavrel::bench::CpuSeconds;

using namespace quavrel;

namespace {

class QuietHost : public BatchHost {
public:
    void postProgress(int, int) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOUNDFONT FOLDER FILE.mid...\n", argv[0]);
        return 2;
    }
    InitAudio(argv[1]);
    if (!SoundFontLoaded()) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::printf("| Format | conversion, tags off (CPU s) | with tags (CPU s) | tags / conversion | of it the TagLib step |\n"
                "|---|---|---|---|---|\n");
    for (const int codec : {fmtMP3, fmtOGG, fmtFLAC, fmtWAV, fmtAPE, fmtWMA, fmtOpus, fmtM4A}) {
        TConfig cfg;
        cfg.codec = codec;
        cfg.askoverwrite = false;
        if (codec == fmtWMA) {
            // The WMA formats are listed at start-up; the default choice picks one of them.
            WMACatalogue catalogue(wma::DefaultLayer());
            if (!catalogue.StartUp(cfg, nullptr)) continue;
        }
        double plain = 0.0, tagged = 0.0, step = 0.0;
        for (int i = 3; i < argc; ++i) {
            const std::string source = argv[i];
            // A whole conversion with tags off, then one with tags on (the loudness measured
            // for ReplayGain, the tags written), each into its own output.
            RenderJob jobs[2];
            for (int on = 0; on < 2; ++on) {
                RenderJob& job = jobs[on];
                job.outputPath = (folder / std::filesystem::path(source).stem()).string() + (on ? ".tagged" : ".plain");
                QuietHost host;
                std::atomic<bool> cancel{false};
                std::vector<std::uint8_t> buffer;
                cfg.tags = on == 1;
                RenderContext ctx{cfg, host, cancel, buffer};
                const double start = CpuSeconds();
                RenderFile(job, ctx, source, 1);
                (on ? tagged : plain) += CpuSeconds() - start;
                if (job.status != StatusDone) {
                    std::fprintf(stderr, "%s: %s\n", source.c_str(), job.error.c_str());
                    return 1;
                }
            }
            // The TagLib step alone: the tags as a conversion collects them (reader open for
            // information only), written into a copy of the untagged output.
            const TMIDIReader reader(source, TMIDIReader::ForInfo{});
            const std::string copy = jobs[0].outputFile + ".copy";
            std::filesystem::copy_file(jobs[0].outputFile, copy, std::filesystem::copy_options::overwrite_existing);
            const double start = CpuSeconds();
            const auto tags = CollectOutputTags(reader, cfg, source);
            const std::string error = TagFinishedOutput(copy, cfg, *tags, jobs[1].loudness);
            step += CpuSeconds() - start;
            if (!error.empty()) {
                std::fprintf(stderr, "%s: %s\n", copy.c_str(), error.c_str());
                return 1;
            }
        }
        std::printf("| %s | %.2f | %.2f | %+.1f%% | %.4f s (%.2f%%) |\n", WriterClasses[codec]->extension, plain, tagged,
                    100.0 * (tagged - plain) / plain, step, 100.0 * step / plain);
    }
    FreeAudio();
    return 0;
}
