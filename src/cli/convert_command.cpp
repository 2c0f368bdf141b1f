// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/convert_command.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <system_error>

#include "cli/cli_options.h"
#include "cli/console_host.h"
#include "cli/default_output_folder.h"
#include "cli/interrupt.h"
#include "cli/json_report.h"
#include "cli/progress_view.h"
#include "cli/refusal_text.h"
#include "cli/shard.h"
#include "cli/stored_settings.h"
#include "cli/terminal_text.h"
#include "engine/audio_engine.h"
#include "engine/batch.h"
#include "engine/command_line.h"
#include "engine/convert_checks.h"
#include "engine/datasets/dataset_index.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/folder_scan.h"
#include "engine/formats_written.h"
#include "engine/render_file.h"
#include "engine/up_to_date.h"
#include "settings/store/settings_store.h"
#include "writers/wma_catalogue.h"

namespace quavrel::cli {

namespace {

const char* const Program = "quavrel-convert";

class StreamSink : public MessageSink {
public:
    explicit StreamSink(std::ostream& err) : err_(err) {}
    void showMessage(const std::string& caption, const std::string& text) override {
        err_ << Program << ": " << TerminalText(caption + " " + text) << "\n";
    }

private:
    std::ostream& err_;
};

// One input file: the path as the user spelled it (the shard key, the same on every
// machine) and the absolute path the batch works with.
struct Input {
    std::string spelled;
    std::string absolute;
};

std::string Absolute(const std::string& path) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : abs).lexically_normal().string();
}

// Why an input file cannot be read when it is not there at all; empty otherwise (what
// else is wrong with it is for its conversion to report).
std::string MissingInput(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return {};
    return ec ? ec.message() : "No such file or directory";
}

int Usage(std::ostream& err, const std::string& message) {
    err << Program << ": " << message << "\nTry '" << Program << " --help' for more information.\n";
    return ExitUsage;
}

int ListWmaFormats(TConfig& cfg, std::ostream& out, std::ostream& err) {
    if (!WMACatalogue::Bind()) {
        err << Program << ": WMA output is not available in this build\n";
        return ExitUsage;
    }
    WMACatalogue catalogue;
    catalogue.configwma(cfg);
    const auto codecs = catalogue.WMACodecList();
    for (std::size_t c = 0; c < codecs.size(); ++c) {
        out << "codec " << c << ": " << codecs[c] << "\n";
        catalogue.configwma3(static_cast<int>(c));
        const auto& formats = catalogue.WMAFormatList();
        for (std::size_t f = 0; f < formats.size(); ++f) out << "  format " << f << ": " << formats[f] << "\n";
    }
    if (codecs.empty()) out << "no WMA codec found\n";
    return ExitOk;
}

// The MIDI files among the arguments, then those in the folders given; duplicates dropped
// (the first kept).
std::vector<Input> CollectInputs(const std::vector<std::string>& args, bool recurse, const std::atomic<bool>& cancel,
                                 std::ostream& err) {
    const IncomingPaths incoming = SortIncomingPaths(args);
    for (const auto& ignored : incoming.ignored)
        err << Program << ": ignoring " << TerminalText(ignored) << ": neither a MIDI file nor a folder\n";
    std::vector<Input> inputs;
    std::set<std::string> seen;
    auto add = [&](const std::string& spelled) {
        Input in{spelled, Absolute(spelled)};
        if (seen.insert(in.absolute).second) inputs.push_back(std::move(in));
    };
    // As the list gets them from a command line: the files first, then what the scan finds.
    for (const auto& file : incoming.files) add(file);
    StreamSink sink(err);
    ScanPendingFolders(incoming.folders, recurse, cancel, add, &sink);
    return inputs;
}

// index.csv and index.json (index.shard-K-of-N.* for a shard) at the output folder: a
// row for every piece of this run whose track folder is there, converted or up to date,
// added to the rows of the earlier runs.
std::string WriteRunIndex(const CliOptions& options, const TConfig& cfg, const deco& batch, ConsoleHost& host, int count) {
    std::vector<IndexRow> rows;
    for (int row = 0; row < count; ++row) {
        const std::string& status = batch.Status(static_cast<std::size_t>(row));
        if (status != StatusDone && status != StatusUpToDate) continue;
        if (const std::string manifest = host.manifestOf(row); !manifest.empty())
            if (std::optional<IndexRow> entry = IndexRowOf(manifest, cfg.output, options.split)) rows.push_back(*entry);
    }
    const std::string base = options.shard ? IndexBaseName(options.shard->index, options.shard->count) : "index";
    return UpdateIndex(cfg.output, base, rows);
}

int Convert(const CliOptions& options, TConfig& cfg, std::ostream& out, std::ostream& err, const Terminal& terminal) {
    std::atomic<bool> cancel{false};
    InterruptHandler interrupts(cancel);

    std::vector<Input> inputs = CollectInputs(options.inputs, cfg.recurse, cancel, err);
    if (InterruptHandler::Interrupted()) return ExitInterrupted;
    if (inputs.empty()) {
        err << Program << ": nothing to convert: no MIDI file among the inputs\n";
        return ExitNothingToDo;
    }

    // The kept structure's base comes from the whole collection, so that every shard
    // writes into the same tree.
    std::vector<BatchRow> allRows;
    for (const auto& in : inputs) allRows.push_back({in.absolute, true});
    ConvertPlan plan = ConvertChecks(cfg, false, cfg.keepfolder, allRows);
    if (plan.refusal && plan.refusal->reason == RefusalReason::OutputFolder) {
        // Only when everything before the output folder is right, so a mistake elsewhere
        // leaves no folder behind.
        const FolderMade folder = MakeDefaultOutputFolder(cfg, options.outputGiven, GetMyMusicFolder());
        if (folder.made) {
            if (!options.quiet)
                err << Program << ": created the output folder " << TerminalText(cfg.output)
                    << " (the default; -o DIR writes elsewhere)\n";
            plan = ConvertChecks(cfg, false, cfg.keepfolder, allRows);
        } else if (!folder.error.empty()) {
            plan.refusal->cause = "cannot create it: " + folder.error;
        }
    }
    if (plan.refusal) {
        // The inputs come first on the command line, so their mistakes are told first.
        for (const auto& in : inputs)
            if (const std::string problem = MissingInput(in.absolute); !problem.empty())
                err << Program << ": cannot read " << TerminalText(in.spelled) << ": " << problem << "\n";
        for (const std::string& line : RefusalLines(*plan.refusal))
            err << Program << ": " << TerminalText(line) << "\n";
        return ExitUsage;
    }
    if (plan.keepfolder) cfg.keepfolder = *plan.keepfolder;

    if (options.shard) {
        std::vector<std::string> keys;
        for (const auto& in : inputs) keys.push_back(in.spelled);
        std::vector<Input> mine;
        for (const std::size_t i : ShardPositions(keys, *options.shard)) mine.push_back(inputs[i]);
        inputs = std::move(mine);
        if (inputs.empty()) {
            if (!options.quiet) out << "Shard " << options.shard->index << "/" << options.shard->count << " is empty\n";
            return ExitOk;
        }
    }

    std::optional<WMACatalogue> catalogue;
    if (const auto formats = FormatsWritten(cfg); std::find(formats.begin(), formats.end(), fmtWMA) != formats.end()) {
        if (!WMACatalogue::Bind()) {
            err << Program << ": WMA output is not available in this build\n";
            return ExitUsage;
        }
        catalogue.emplace();
        catalogue->configwma(cfg);  // lists the formats the WMA writer gets
    }

    JsonReport report;
    if (!options.reportPath.empty() && !report.open(options.reportPath)) {
        if (InterruptHandler::Interrupted()) return ExitInterrupted;
        err << Program << ": cannot write the report " << TerminalText(options.reportPath) << ": " << report.error()
            << "\n";
        return ExitUsage;
    }

    // An incremental run whose outputs are all current renders nothing: the SoundFont (which
    // may take a second to load) stays on disk.
    const bool renderNeeded = !options.update || std::any_of(inputs.begin(), inputs.end(), [&](const Input& in) {
        return !OutputsAreCurrent(cfg, plan.keepFolderBase, in.absolute);
    });
    if (renderNeeded) InitAudio(cfg.soundfont);
    struct AudioGuard {
        ~AudioGuard() { FreeAudio(); }
    } audioGuard;
    if (renderNeeded && !SoundFontLoaded()) {
        err << Program << ": cannot load the SoundFont " << TerminalText(cfg.soundfont) << ": "
            << TerminalText(SoundFontError()) << "\n";
        return ExitUsage;
    }
    if (InterruptHandler::Interrupted()) return ExitInterrupted;

    std::vector<BatchRow> rows;
    std::vector<std::string> sources;
    for (const auto& in : inputs) {
        rows.push_back({in.absolute, true});
        sources.push_back(in.absolute);
    }
    const int count = static_cast<int>(rows.size());
    std::unique_ptr<ProgressView> view =
        options.quiet            ? MakeQuietView(err)
        : terminal.interactive   ? MakeLiveView(out, err, count, terminal.width)
                                 : MakePlainView(out, err);
    ConsoleHost host(sources, *view, report.isOpen() ? &report : nullptr, cancel);

    const auto start = std::chrono::steady_clock::now();
    deco batch(cfg, host, std::move(rows), count, plan.keepFolderBase, cancel);
    // -j, else the stored "jobs" setting, else one per core.
    batch.SetWorkers(options.jobs > 0 ? options.jobs : WorkersForJobs(cfg.jobs, terminal.cores));
    batch.SetUpdateOnly(options.update);
    batch.SetStrict(options.strict);
    if (catalogue) batch.SetWmaFormats(catalogue->WMAFormats());
    batch.Execute();
    std::vector<bool> reached(static_cast<std::size_t>(count));
    for (std::size_t row = 0; row < reached.size(); ++row) reached[row] = !batch.Status(row).empty();
    host.cancelUnstarted(reached);
    view->close();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!options.quiet) {
        out << host.done() + host.upToDate() << " of " << count << " converted";
        if (host.upToDate()) out << " (" << host.upToDate() << " up to date)";
        if (host.failed()) out << ", " << host.failed() << " failed";
        if (host.canceled()) out << ", " << host.canceled() << " canceled";
        out << " in " << static_cast<long long>(seconds * 10) / 10 << "." << static_cast<long long>(seconds * 10) % 10
            << " s\n";
    }
    if (TrackFolderLayout(cfg) && !cfg.samefolder)
        if (std::string why = WriteRunIndex(options, cfg, batch, host, count); !why.empty())
            err << Program << ": cannot write the index: " << TerminalText(why) << "\n";
    const bool reportWritten = !report.isOpen() || report.close();
    if (InterruptHandler::Interrupted()) return ExitInterrupted;
    if (!reportWritten) {
        err << Program << ": cannot write the report " << TerminalText(options.reportPath) << ": " << report.error()
            << "\n";
        return host.failed() > 0 ? ExitSomeFailed : ExitUsage;
    }
    return host.failed() > 0 ? ExitSomeFailed : ExitOk;
}

}  // namespace

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const Terminal& terminal) {
    ParsedOptions parsed = ParseOptions(args);
    if (!parsed.error.empty()) return Usage(err, parsed.error);
    const CliOptions& options = parsed.options;
    if (options.help) {
        out << HelpText();
        return ExitOk;
    }
    if (options.version) {
        out << Program << " " << QUAVREL_VERSION << "\n";
        return ExitOk;
    }

    TConfig cfg;
    std::vector<std::string> settingsWarnings;
    const std::string settingsError = LoadStoredSettings(cfg, settingsWarnings);
    for (const std::string& warning : settingsWarnings) err << Program << ": warning: " << warning << "\n";
    if (const std::string& error = settingsError; !error.empty()) {
        err << Program << ": cannot read the stored settings: " << error << "\n";
        return ExitUsage;
    }
    const std::string overrideError = ApplyOverrides(options, cfg);
    if (!overrideError.empty()) return Usage(err, overrideError);

    if (options.listWmaFormats) return ListWmaFormats(cfg, out, err);
    if (!options.mergeIndex.empty()) {
        std::size_t rows = 0;
        if (std::string why = MergeIndex(options.mergeIndex, rows); !why.empty()) {
            err << Program << ": cannot merge the index: " << TerminalText(why) << "\n";
            return ExitUsage;
        }
        if (!options.quiet) out << rows << " pieces in " << TerminalText(options.mergeIndex + "/index.csv") << "\n";
        return ExitOk;
    }
    if (options.save) StoreSettings(cfg);
    if (options.inputs.empty()) {
        if (options.save) return ExitOk;
        return Usage(err, "no input files or folders given");
    }
    return Convert(options, cfg, out, err, terminal);
}

}  // namespace quavrel::cli
