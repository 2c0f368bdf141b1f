#include "cli/convert_command.h"

#include <atomic>
#include <filesystem>
#include <iostream>
#include <optional>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "settings/store/config.h"

namespace quavrel::cli {

namespace {

const char* const Usage =
    "Usage: quavrel-convert [options] FILE...\n"
    "Renders MIDI files through a SoundFont and writes audio files.\n"
    "\n"
    "  -o, --output DIR      folder for the output files (default: current folder)\n"
    "      --soundfont FILE  SoundFont to render with\n"
    "      --format FMT      output format: wav\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit codes: 0 all converted, 1 nothing to convert, 2 usage error, 3 some files failed.\n";

const char* const DefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

// Answers the engine inline: messages go to stderr, progress is not shown.
class ConsoleHost : public BatchHost {
public:
    explicit ConsoleHost(std::ostream& err) : err_(err) {}
    void showMessage(const std::string& caption, const std::string& text) override {
        err_ << caption << ": " << text << "\n";
    }
    void postProgress(int, int) override {}

private:
    std::ostream& err_;
};

}  // namespace

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TConfig config;
    config.codec = fmtWAV;
    config.output = ".";
    config.soundfont = DefaultSoundFont;
    std::vector<std::string> files;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                err << "quavrel-convert: option " << a << " needs a value\n";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "-h" || a == "--help") {
            out << Usage;
            return ExitOk;
        } else if (a == "-o" || a == "--output") {
            auto v = value();
            if (!v) return ExitUsage;
            config.output = *v;
        } else if (a == "--soundfont") {
            auto v = value();
            if (!v) return ExitUsage;
            config.soundfont = *v;
        } else if (a == "--format") {
            auto v = value();
            if (!v) return ExitUsage;
            if (*v != "wav") {
                err << "quavrel-convert: unknown format '" << *v << "'\n";
                return ExitUsage;
            }
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            err << "quavrel-convert: unknown option " << a << "\n" << Usage;
            return ExitUsage;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << "quavrel-convert: no input files\n";
        return ExitNothingToDo;
    }
    if (!std::filesystem::is_directory(config.output)) {
        err << "quavrel-convert: output folder does not exist: " << config.output << "\n";
        return ExitUsage;
    }
    InitAudio(config.soundfont);
    if (!SoundFontLoaded()) {
        err << "quavrel-convert: cannot load SoundFont " << config.soundfont << ": " << SoundFontError() << "\n";
        FreeAudio();
        return ExitUsage;
    }

    ConsoleHost host(err);
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer(RenderBufferBytes);
    RenderContext ctx{config, host, cancel, buffer};
    int failed = 0;
    int ordinal = 0;
    for (const auto& file : files) {
        RenderJob job;
        job.share = 100.0 / static_cast<double>(files.size());
        const std::filesystem::path src(file);
        job.outputPath = (std::filesystem::path(config.output) / src.filename()).string();
        try {
            RenderFile(job, ctx, file, ++ordinal);
        } catch (const std::exception& e) {
            job.status = StatusFailed;
            job.error = e.what();
        }
        if (job.status == StatusDone) {
            out << file << " -> " << job.outputFile << "\n";
        } else {
            ++failed;
            err << file << ": " << job.status << (job.error.empty() ? "" : " " + job.error) << "\n";
        }
    }
    FreeAudio();
    return failed ? ExitSomeFailed : ExitOk;
}

}  // namespace quavrel::cli
