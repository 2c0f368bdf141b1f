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

#include "base/licence_notice.h"
#include "cli/cli_options.h"
#include "cli/console_host.h"
#include "cli/default_output_folder.h"
#include "cli/input_list.h"
#include "cli/interrupt.h"
#include "cli/json_report.h"
#include "cli/progress_view.h"
#include "cli/refusal_text.h"
#include "cli/shard.h"
#include "cli/stored_settings.h"
#include "cli/wma_choice.h"
#include "cli/terminal_text.h"
#include "engine/audio_engine.h"
#include "engine/batch.h"
#include "engine/command_line.h"
#include "engine/convert_checks.h"
#include "engine/datasets/dataset_index.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/dataset_problems.h"
#include "engine/folder_scan.h"
#include "engine/formats_written.h"
#include "engine/output_paths.h"
#include "engine/render_file.h"
#include "engine/up_to_date.h"
#include "engine/variants/shared_songs.h"
#include "engine/variants/soundfont_pool.h"
#include "platform/ffmpeg/ffmpeg_log.h"
#include "settings/store/settings_store.h"
#include "writers/wma_catalogue.h"

namespace quavrel::cli {

namespace {

const char* const Program = "quavrel-convert";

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
        // The formats belong to the codec chosen here, so the list has to be fetched again after
        // each call. The codec names were copied before the loop.
        catalogue.configwma3(static_cast<int>(c));
        const auto& formats = catalogue.WMAFormatList();
        for (std::size_t f = 0; f < formats.size(); ++f) out << "  format " << f << ": " << formats[f] << "\n";
    }
    if (codecs.empty()) out << "no WMA codec found\n";
    return ExitOk;
}

void RouteLibraryLogTo(std::ostream& err) {
    ffmpeg::RouteLibraryLog([&err](const std::string& line) { err << Program << ": warning: " << line << "\n"; });
}

void TellReportError(std::ostream& err, const std::string& path, const JsonReport& report) {
    err << Program << ": cannot write the report " << TerminalText(path) << ": " << report.error() << "\n";
}

// The report's row of an input that is not there: a failed file.
FileResult MissingRow(const MissingInput& missing) {
    FileResult row;
    row.source = missing.absolute;
    row.status = StatusFailed;
    row.error = missing.cause;
    return row;
}

// Every input was missing: nothing to check or render, the report names them.
int ReportMissingOnly(const std::string& reportPath, const std::vector<MissingInput>& missing, std::ostream& err) {
    if (reportPath.empty()) return ExitSomeFailed;
    JsonReport report;
    if (report.open(reportPath))
        for (const MissingInput& m : missing) report.write(MissingRow(m));
    if (!report.close())
        TellReportError(err, reportPath, report);
    return ExitSomeFailed;
}

// How many files a run converts at once: -j, else the stored "jobs" setting, else one per
// core; more than MaxJobsPerCore per core only costs memory, so it is capped, with a note.
constexpr int MaxJobsPerCore = 4;
int JobsFor(const CliOptions& options, const TConfig& cfg, int cores, std::ostream& err) {
    const int asked = options.jobs > 0 ? options.jobs : WorkersForJobs(cfg.jobs, cores);
    const int bound = MaxJobsPerCore * std::max(cores, 1);
    if (asked <= bound) return asked;
    if (!options.quiet)
        err << Program << ": note: " << (options.jobs > 0 ? "-j " : "the stored jobs setting ") << asked
            << " is more than " << MaxJobsPerCore << " per available core (" << cores << "): converting " << bound
            << " files at once\n";
    return bound;
}

// "problems", or "problems.shard-K-of-N" for a shard.
std::string RunProblemsBase(const CliOptions& options) {
    return options.shard ? ProblemsBaseName(options.shard->index, options.shard->count) : "problems";
}

// index.csv and index.json (index.shard-K-of-N.* for a shard) at the output folder: a
// row for every piece of this run whose track folder is there, converted or up to date,
// added to the rows of the earlier runs; and problems.json beside them for every piece of
// that index.
std::string WriteRunIndex(const CliOptions& options, const TConfig& cfg, const deco& batch, ConsoleHost& host, int count,
                          ProblemsSummary& problems) {
    std::vector<IndexRow> rows;
    for (int row = 0; row < count; ++row) {
        const std::string& status = batch.Status(static_cast<std::size_t>(row));
        if (status != StatusDone && status != StatusUpToDate) continue;
        if (const std::string manifest = host.manifestOf(row); !manifest.empty())
            if (std::optional<IndexRow> entry = IndexRowOf(manifest, cfg.output, options.split)) rows.push_back(*entry);
    }
    const std::string base = options.shard ? IndexBaseName(options.shard->index, options.shard->count) : "index";
    if (std::string why = UpdateIndex(cfg.output, base, rows); !why.empty()) return why;
    return WriteRunProblems(cfg.output, base, RunProblemsBase(options), problems);
}

// "2 of 5 checked pieces with problems: /out/problems.json", when any has.
void TellProblems(std::ostream& out, const ProblemsSummary& problems, const std::string& file) {
    if (problems.withProblems > 0)
        out << problems.withProblems << " of " << problems.pieces << " checked pieces with problems: " << TerminalText(file)
            << "\n";
}

int Convert(const CliOptions& options, TConfig& cfg, std::ostream& out, std::ostream& err, const Terminal& terminal) {
    std::atomic<bool> cancel{false};
    InterruptHandler interrupts(cancel);

    // "--report -": the report is stdout, so everything else goes to stderr.
    const bool reportToStdout = options.reportPath == "-";
    std::ostream& shown = reportToStdout ? err : out;
    const bool live = reportToStdout ? terminal.errorInteractive : terminal.interactive;

    InputList collected = CollectInputs(options.inputs, cfg.recurse, cancel, Program, err);
    std::vector<Input>& inputs = collected.files;
    const std::vector<MissingInput>& missing = collected.missing;
    if (InterruptHandler::Interrupted()) return InterruptHandler::ExitCode();
    if (inputs.empty() && missing.empty()) {
        err << Program << ": nothing to convert: no MIDI file among the inputs\n";
        return ExitNothingToDo;
    }
    if (inputs.empty()) return ReportMissingOnly(options.reportPath, missing, err);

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
            if (const std::string problem = MissingCause(in.absolute); !problem.empty())
                err << Program << ": cannot read " << TerminalText(in.spelled) << ": " << problem << "\n";
        for (const std::string& line : RefusalLines(*plan.refusal))
            err << Program << ": " << TerminalText(line) << "\n";
        return ExitUsage;
    }
    if (plan.keepfolder) cfg.keepfolder = *plan.keepfolder;
    // Timbre variants draw from the pool: a pool that cannot be used stops the run before any file.
    if (VariantsWanted(cfg))
        if (const std::string problem = SoundFontPool::Check(cfg); !problem.empty()) {
            err << Program << ": " << TerminalText(problem) << "\n";
            return ExitUsage;
        }

    // A share numbers colliding output names as a run over the whole collection does.
    std::vector<std::string> collection;
    if (options.shard) {
        std::vector<std::string> keys, outputs;
        for (const auto& in : inputs) {
            keys.push_back(in.spelled);
            // Inputs that would write one file are dealt together, whatever the options.
            outputs.push_back(deco::OutputKey(OutputPathFor(cfg, plan.keepFolderBase, in.absolute).path, cfg.codec));
            // Every variant of a source goes to the share that converts the source.
            for (int k = 0; k < VariantCount(cfg); ++k) collection.push_back(in.absolute);
        }
        std::vector<Input> mine;
        for (const std::size_t i : ShardPositions(keys, outputs, *options.shard)) mine.push_back(inputs[i]);
        inputs = std::move(mine);
    }

    std::optional<WMACatalogue> catalogue;
    if (const auto formats = FormatsWritten(cfg); std::find(formats.begin(), formats.end(), fmtWMA) != formats.end()) {
        if (!WMACatalogue::Bind()) {
            err << Program << ": WMA output is not available in this build\n";
            return ExitUsage;
        }
        catalogue.emplace();
        // Lists the formats the WMA writer gets; a codec or format the lists lack is refused.
        std::vector<std::string> warnings;
        const std::string problem = ChooseWmaFormat(*catalogue, cfg, options.catalogued, warnings);
        for (const std::string& warning : warnings) err << Program << ": warning: " << TerminalText(warning) << "\n";
        if (!problem.empty()) {
            err << Program << ": " << TerminalText(problem) << "\n";
            return ExitUsage;
        }
    }

    JsonReport report;
    if (!options.reportPath.empty() && !report.open(options.reportPath)) {
        if (InterruptHandler::Interrupted()) return InterruptHandler::ExitCode();
        TellReportError(err, options.reportPath, report);
        return ExitUsage;
    }
    for (const MissingInput& m : missing)
        if (report.isOpen()) report.write(MissingRow(m));
    if (inputs.empty()) {
        if (options.shard && !options.quiet)
            shown << "Shard " << options.shard->index << "/" << options.shard->count << " is empty\n";
        const bool reportWritten = !report.isOpen() || report.close();
        if (!reportWritten)
            TellReportError(err, options.reportPath, report);
        return missing.empty() ? (reportWritten ? ExitOk : ExitUsage) : ExitSomeFailed;
    }

    // An incremental run whose outputs are all current renders nothing: the SoundFont (which
    // may take a second to load) stays on disk.
    std::vector<BatchRow> rows;
    std::vector<std::string> sources;
    for (const auto& in : inputs) rows.push_back({in.absolute, true});
    rows = ExpandVariants(rows, cfg);
    for (const BatchRow& row : rows) sources.push_back(row.path);
    const bool renderNeeded = !options.update || std::any_of(rows.begin(), rows.end(), [&](const BatchRow& row) {
        TConfig rowConfig = cfg;
        rowConfig.variant = row.variant;
        return !OutputsAreCurrent(rowConfig, plan.keepFolderBase, row.path);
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
    if (renderNeeded && VariantsWanted(cfg)) {
        std::string problem;
        auto pool = SoundFontPool::Load(cfg, problem);
        if (!pool) {
            err << Program << ": " << TerminalText(problem) << "\n";
            return ExitUsage;
        }
        SetCurrentSoundFontPool(std::move(pool));
    }
    struct PoolGuard {
        ~PoolGuard() { SetCurrentSoundFontPool(nullptr); }
    } poolGuard;
    // Each piece is parsed once for all its variants.
    const SongSharing sharing(VariantCount(cfg));
    if (InterruptHandler::Interrupted()) return InterruptHandler::ExitCode();
    // Which font this run sounds like: the same command renders differently where the
    // default-GM link points at another font.
    const SoundFontIdentity font = renderNeeded ? IdentifySoundFont(cfg.soundfont) : SoundFontIdentity{};
    if (renderNeeded && !options.quiet) shown << SoundFontLine(font, cfg.soundfont, TerminalText) << "\n";

    const int count = static_cast<int>(rows.size());
    std::unique_ptr<ProgressView> view =
        options.quiet ? MakeQuietView(err)
        : live        ? MakeLiveView(shown, err, count, reportToStdout ? terminal.errorWidth : terminal.width)
                      : MakePlainView(shown, err);
    ConsoleHost host(sources, *view, report.isOpen() ? &report : nullptr, cancel);
    // While the batch runs FFmpeg's errors go through the progress view, as every message.
    ffmpeg::RouteLibraryLog([&host](const std::string& line) { host.showMessage("warning", line); });
    struct BatchLog {
        std::ostream& err;
        ~BatchLog() { RouteLibraryLogTo(err); }
    } batchLog{err};
    host.setSoundFont(font);

    const auto start = std::chrono::steady_clock::now();
    deco batch(cfg, host, std::move(rows), count, plan.keepFolderBase, cancel);
    batch.SetWorkers(JobsFor(options, cfg, terminal.cores, err));
    if (!collection.empty()) batch.SetNumberingPeers(collection);
    batch.SetUpdateOnly(options.update);
    batch.SetStrict(options.strict);
    if (catalogue) batch.SetWmaFormats(catalogue->WMAFormats());
    batch.Execute();
    std::vector<bool> reached(static_cast<std::size_t>(count));
    for (std::size_t row = 0; row < reached.size(); ++row) reached[row] = !batch.Status(row).empty();
    host.cancelUnstarted(reached);
    view->close();

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int failed = host.failed() + static_cast<int>(missing.size());
    if (!options.quiet) {
        // Where it can still be written: a closed stdout (a reader that went away) leaves stderr.
        std::ostream& summary = shown.flush().good() ? shown : err;
        summary << host.done() + host.upToDate() << " of " << count << " converted";
        if (host.upToDate()) summary << " (" << host.upToDate() << " up to date)";
        if (failed) summary << ", " << failed << " failed";
        if (!missing.empty())
            summary << " (" << missing.size() << (missing.size() == 1 ? " input" : " inputs") << " missing)";
        if (host.canceled()) summary << ", " << host.canceled() << " canceled";
        summary << " in " << static_cast<long long>(seconds * 10) / 10 << "."
                << static_cast<long long>(seconds * 10) % 10 << " s\n";
        summary.flush();
    }
    // A dataset whose index could not be written is not what the run was asked for: the
    // exit code says so, as for a report that could not be written.
    bool indexWritten = true;
    if (TrackFolderLayout(cfg) && !cfg.samefolder) {
        ProblemsSummary problems;
        if (std::string why = WriteRunIndex(options, cfg, batch, host, count, problems); !why.empty()) {
            err << Program << ": cannot write the index: " << TerminalText(why) << "\n";
            indexWritten = false;
        } else if (!options.quiet)
            TellProblems(shown, problems, cfg.output + "/" + RunProblemsBase(options) + ".json");
    }
    const bool reportWritten = !report.isOpen() || report.close();
    if (InterruptHandler::Interrupted()) return InterruptHandler::ExitCode();
    if (!reportWritten) {
        TellReportError(err, options.reportPath, report);
        return failed > 0 ? ExitSomeFailed : ExitUsage;
    }
    if (!indexWritten) return failed > 0 ? ExitSomeFailed : ExitUsage;
    return failed > 0 ? ExitSomeFailed : ExitOk;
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
        out << Program << " " << QUAVREL_VERSION << "\n" << LicenceNotice;
        return ExitOk;
    }

    // FFmpeg's errors become the run's warnings, also outside the batch (the WMA catalogue);
    // the rest of its log is dropped.
    RouteLibraryLogTo(err);
    struct RunLog {
        ~RunLog() { ffmpeg::RouteLibraryLog(nullptr); }
    } runLog;

    TConfig cfg;
    std::vector<std::string> settingsWarnings;
    const std::string settingsError = LoadStoredSettings(cfg, settingsWarnings);
    for (const std::string& warning : settingsWarnings) err << Program << ": warning: " << warning << "\n";
    if (!options.quiet)
        for (const std::string& note : parsed.notes) err << Program << ": note: " << note << "\n";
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
        ProblemsSummary problems;
        if (std::string why = MergeProblems(options.mergeIndex, problems); !why.empty()) {
            err << Program << ": cannot merge the problems: " << TerminalText(why) << "\n";
            return ExitUsage;
        }
        if (!options.quiet) {
            out << rows << " pieces in " << TerminalText(options.mergeIndex + "/index.csv") << "\n";
            TellProblems(out, problems, options.mergeIndex + "/problems.json");
        }
        return ExitOk;
    }
    // A WMA codec or format named here is judged whatever the run writes, so that --save
    // never stores one the lists lack.
    if (!options.catalogued.empty() && WMACatalogue::Bind()) {
        WMACatalogue catalogue;
        TConfig asked = cfg;
        std::vector<std::string> stored;  // said when WMA is written
        if (const std::string problem = ChooseWmaFormat(catalogue, asked, options.catalogued, stored); !problem.empty()) {
            err << Program << ": " << TerminalText(problem) << "\n";
            return ExitUsage;
        }
    }
    if (options.save) StoreSettings(cfg);
    if (options.inputs.empty()) {
        if (options.save) return ExitOk;
        return Usage(err, "no input files or folders given");
    }
    return Convert(options, cfg, out, err, terminal);
}

}  // namespace quavrel::cli
