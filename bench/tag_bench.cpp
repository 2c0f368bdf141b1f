// What the tagging step adds to a conversion: every MIDI file given is converted to each
// format with tags off (the CPU time of the whole conversion), then the tags it would get
// are written into a copy of that output (the CPU time of the tagging step alone). Prints
// one line per format with both times and their ratio.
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

using namespace quavrel;

namespace {

class QuietHost : public BatchHost {
public:
    void postProgress(int, int) override {}
    void showMessage(const std::string&, const std::string&) override {}
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
    std::printf("| Format | conversion (CPU s) | tagging (CPU s) | tagging / conversion |\n|---|---|---|---|\n");
    for (const int codec : {fmtMP3, fmtOGG, fmtFLAC, fmtWAV, fmtAPE, fmtWMA}) {
        TConfig cfg;
        cfg.codec = codec;
        cfg.askoverwrite = false;
        if (codec == fmtWMA) {
            // The WMA formats are listed at start-up; the default choice picks one of them.
            WMACatalogue catalogue(wma::DefaultLayer());
            if (!catalogue.StartUp(cfg, nullptr)) continue;
        }
        double convert = 0.0, tag = 0.0;
        for (int i = 3; i < argc; ++i) {
            const std::string source = argv[i];
            RenderJob job;
            job.outputPath = (folder / std::filesystem::path(source).stem()).string() + ".out";
            QuietHost host;
            std::atomic<bool> cancel{false};
            std::vector<std::uint8_t> buffer;
            cfg.tags = false;
            RenderContext ctx{cfg, host, cancel, buffer};
            double start = CpuSeconds();
            RenderFile(job, ctx, source, 1);
            convert += CpuSeconds() - start;
            if (job.status != StatusDone) {
                std::fprintf(stderr, "%s: %s\n", source.c_str(), job.error.c_str());
                return 1;
            }
            // The tags as a conversion collects them (reader open for information only),
            // then written into a copy of the untagged output.
            cfg.tags = true;
            const TMIDIReader reader(source, TMIDIReader::ForInfo{});
            const std::string copy = job.outputFile + ".tagged";
            std::filesystem::copy_file(job.outputFile, copy, std::filesystem::copy_options::overwrite_existing);
            start = CpuSeconds();
            const auto tags = CollectOutputTags(reader, cfg, source);
            const std::string error = TagFinishedOutput(copy, cfg, *tags, job.loudness);
            tag += CpuSeconds() - start;
            if (!error.empty()) {
                std::fprintf(stderr, "%s: %s\n", copy.c_str(), error.c_str());
                return 1;
            }
        }
        std::printf("| %s | %.2f | %.4f | %.3f%% |\n", WriterClasses[codec].extension, convert, tag,
                    100.0 * tag / convert);
    }
    FreeAudio();
    return 0;
}
