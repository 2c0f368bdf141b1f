// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/batch.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "engine/fonts/soundfont_identity.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/formats_written.h"
#include "engine/memory_budget.h"
#include "engine/midi_reader.h"
#include "engine/output_paths.h"
#include "engine/pipeline/core_budget.h"
#include "engine/pipeline/work_order.h"
#include "engine/stems/stem_set.h"
#include "engine/up_to_date.h"
#include "engine/variants/soundfont_pool.h"
#include "writers/atomic_output.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

// A file that an output would replace. A folder, FIFO, socket or device at the name is no
// earlier output to keep or replace: the file's writing refuses it with the reason.
bool OutputFileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) && OutputNameProblem(path).empty();
}

}  // namespace

std::vector<BatchRow> ExpandVariants(const std::vector<BatchRow>& rows, const TConfig& config) {
    if (!VariantsWanted(config)) return rows;
    std::vector<BatchRow> out;
    for (const BatchRow& row : rows)
        for (int k = 1; k <= VariantCount(config); ++k) out.push_back({row.path, row.checked, k});
    return out;
}

// Rows queue per output file: a row converts only when every earlier row with the same
// output has ended, so with several workers no two write one file and the last in list
// order wins, as with one worker.
class deco::OutputGate {
public:
    void enqueue(const std::string& key, int row) {
        std::lock_guard lock(mutex_);
        queues_[key].push_back(row);
    }
    void waitTurn(const std::string& key, int row) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return queues_[key].front() == row; });
    }
    void leave(const std::string& key, int row) {
        {
            std::lock_guard lock(mutex_);
            auto& q = queues_[key];
            const auto it = std::find(q.begin(), q.end(), row);
            if (it != q.end()) q.erase(it);
            if (q.empty()) queues_.erase(key);
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::deque<int>> queues_;
};

// One worker's own host: adds the worker's current row to what RenderFile reports, and
// with several workers works out the overall percentage of the whole batch.
class deco::Worker : public BatchHost {
public:
    Worker(deco& batch, int index)
        : renderBuffer(RenderBufferBytes), config(batch.config_), ctx{config, *this, batch.cancel_, renderBuffer},
          batch_(batch), index_(index) {
        job.share = batch.share_;
        ctx.strict = batch.strict_;
        ctx.wmaFormats = batch.wmaFormats_;
    }

    void showMessage(const std::string& caption, const std::string& text) override {
        batch_.host_.showMessage(caption, text);
    }
    std::unique_ptr<TMIDIReader> openSource(const std::string& path, int sampleRate, bool effects) override {
        return batch_.host_.openSource(path, sampleRate, effects);
    }
    void postProgress(int filePercent, int overallPercent) override {
        if (filePercent > 0) batch_.host_.rowProgress(row, filePercent);
        if (batch_.activeWorkers_ > 1)
            batch_.PostOverall(index_, filePercent);
        else
            batch_.host_.postProgress(filePercent, overallPercent);
    }

    int row = -1;
    RenderJob job;                           // carries the overall percentage from file to file
    std::vector<std::uint8_t> renderBuffer;  // RenderBuffer: one per worker for the whole batch
    TConfig config;                          // the batch's, with the current row's variant
    RenderContext ctx;

private:
    deco& batch_;
    int index_;
};

deco::deco(const TConfig& config, BatchHost& host, std::vector<BatchRow> rows, int checkedCount,
           std::string keepFolderBase, std::atomic<bool>& cancelRequested)
    : config_(config), host_(host), rows_(std::move(rows)), statuses_(rows_.size()), checkedCount_(checkedCount),
      keepFolderBase_(std::move(keepFolderBase)), cancel_(cancelRequested) {}

deco::~deco() = default;

void deco::Render(RenderJob& job, RenderContext& ctx, const std::string& source, int ordinal) {
    RenderFile(job, ctx, source, ordinal);
}

void deco::Execute() {
    failedCount_ = 0;
    exceptionCount_ = 0;
    cancel_ = false;
    host_.setCancelFlag(&cancel_);
    share_ = 100.0 / static_cast<double>(checkedCount_ > 0 ? checkedCount_ : 1);
    nextRow_ = 0;
    ordinal_ = 0;
    filesEnded_ = 0;
    gate_ = std::make_unique<OutputGate>();

    // The keep-structure rule wants `output` to end in "/" (Plan tells the front end).
    if (!config_.samefolder && config_.keepfolder && !config_.output.empty() && config_.output.back() != '/')
        config_.output += '/';
    formats_ = FormatsWritten(config_);
    AssignOutputs();
    // Which font this batch sounds like: the default-GM link points at another font where
    // another package is installed.
    if (!config_.soundfont.empty()) host_.addLog(SoundFontLine(IdentifySoundFont(config_.soundfont), config_.soundfont));

    const auto checked = std::count_if(rows_.begin(), rows_.end(), [](const BatchRow& r) { return r.checked; });
    activeWorkers_ = static_cast<int>(std::clamp<long>(checked, 1, workers_));
    workerPercent_.assign(static_cast<std::size_t>(activeWorkers_), 0);
    memory_ = activeWorkers_ > 1 ? std::make_unique<MemoryBudget>(BatchMemoryBudget()) : nullptr;
    PlanTakingOrder();
    if (activeWorkers_ == 1) {
        RunWorker(0);
    } else {
        std::vector<std::jthread> threads;
        for (int i = 0; i < activeWorkers_; ++i) threads.emplace_back([this, i] { RunWorker(i); });
    }

    host_.postProgress(0, 0);
    host_.requestAttention();
    if (config_.openfolder) host_.openFolder(config_.output);
}

bool deco::ClaimNext(Claim& claim) {
    std::lock_guard lock(walkMutex_);
    while (nextRow_ < takingOrder_.size() && !cancel_.load()) {
        const std::size_t row = takingOrder_[nextRow_++];
        if (!rows_[row].checked) continue;
        claim.row = static_cast<int>(row);
        claim.ordinal = ++ordinal_;
        // Queued at claim time, in list order, so equal outputs keep that order.
        claim.key = outputs_[row].front();
        gate_->enqueue(claim.key, claim.row);
        return true;
    }
    return false;
}

TConfig deco::RowConfig(int row) const {
    TConfig config = config_;
    config.variant = rows_[static_cast<std::size_t>(row)].variant;
    return config;
}

void deco::PlanTakingOrder() {
    takingOrder_.clear();
    std::vector<std::string> paths, keys;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (!rows_[row].checked) continue;
        takingOrder_.push_back(row);
        paths.push_back(rows_[row].path);
        keys.push_back(outputs_[row].front());
    }
    // One worker takes the rows in list order: the order changes nothing of its time.
    if (activeWorkers_ < 2) return;
    const std::vector<std::size_t> order = CostliestFirst(ExpectedRenderCosts(paths, activeWorkers_, cancel_), keys);
    std::vector<std::size_t> rows;
    for (const std::size_t i : order) rows.push_back(takingOrder_[i]);
    takingOrder_ = std::move(rows);
}

void deco::RunWorker(int index) {
    // A worker keeps one core busy: an encoder pipeline only takes the cores left over.
    const HeldCore core(CoreBudget::Machine());
    Worker worker(*this, index);
    Claim claim;
    while (ClaimNext(claim)) {
        try {
            ProcessRow(worker, claim);
        } catch (...) {
            // A failing front-end call (a question, a status update) ends this row like an
            // exception from the conversion; the row still leaves the queue for its output.
            HandleException(claim.row, std::current_exception());
        }
        gate_->leave(claim.key, claim.row);
        FileEnded(index);
    }
}

void deco::ProcessRow(Worker& worker, Claim& claim) {
    const int row = claim.row;
    const std::string source = rows_[static_cast<std::size_t>(row)].path;
    worker.row = row;
    worker.config = RowConfig(row);
    const TConfig& rowConfig = worker.config;
    UpdateRowStatus(row, StatusProcessing, "");

    // PrepareOutputPath: the rule, the kept structure's folders, the overwrite question.
    const OutputTarget target = OutputPathFor(rowConfig, keepFolderBase_, source);
    if (!rowConfig.samefolder && rowConfig.keepfolder && !keepFolderBase_.empty()) CreateOutputFolder(target.folder);
    gate_->waitTurn(claim.key, row);
    // The rule's spelling of the path unless another row took its name.
    std::string outputPath = target.path;
    if (updateOnly_ && !cancel_.load()) {
        const std::string why = WhyOutdated(rowConfig, keepFolderBase_, source);
        if (why.empty()) {
            if (formats_.size() > 1)
                for (const std::string& output : outputs_[static_cast<std::size_t>(row)])
                    host_.outputResult(row, output, StatusUpToDate, "");
            if (rowConfig.stems != 0) host_.rowManifest(row, ManifestFor(target.path, TrackFolderLayout(rowConfig)));
            host_.rowOutput(row, claim.key);
            UpdateRowStatus(row, StatusUpToDate, "");
            return;
        }
        host_.rowReason(row, why);
    }
    if (const std::string& assigned = outputs_[static_cast<std::size_t>(row)].front();
        assigned != OutputKey(target.path, rowConfig.codec)) {
        outputPath = assigned;
        WarnNumbered(row, OutputKey(target.path, rowConfig.codec), outputPath);
    }
    bool declined = false;
    // An incremental run replaces an outdated output: that is what it was asked to do.
    if (rowConfig.askoverwrite && !updateOnly_ && OutputFileExists(outputPath) && !host_.askOverwrite(outputPath)) {
        const auto chosen =
            host_.askSaveAs(OutputFilterOf(rowConfig.codec), OutputExtensionOf(rowConfig.codec), target.folder);
        if (chosen) {
            outputPath = *chosen;
            // Give up the old place in the queue before waiting for the new one.
            gate_->leave(claim.key, row);
            claim.key = OutputKey(outputPath, rowConfig.codec);
            gate_->enqueue(claim.key, row);
            gate_->waitTurn(claim.key, row);
        } else {
            declined = true;  // No, then no other name: this file is skipped
        }
    }

    // The other formats are asked about too; a kept main output leaves them to be written.
    std::vector<ExtraOutput> kept;
    std::vector<ExtraOutput> extras;
    if (!cancel_.load()) extras = ExtraOutputsOf(row, source, kept);
    if ((declined && extras.empty()) || cancel_.load()) {
        if (declined && formats_.size() > 1) {
            host_.outputResult(row, outputPath, StatusCanceled, KeptReason);
            for (const ExtraOutput& extra : kept) host_.outputResult(row, extra.outputPath, extra.status, extra.error);
        }
        host_.rowOutput(row, outputPath);
        UpdateRowStatus(row, StatusCanceled, declined ? KeptReason : "");
        return;
    }

    // With several workers a file starts when its reading fits in memory beside the others'.
    const std::uint64_t reserved = memory_ ? ReaderMemoryEstimate(source) : 0;
    if (memory_ && !memory_->acquire(reserved, cancel_)) {
        host_.rowOutput(row, outputPath);
        UpdateRowStatus(row, StatusCanceled, "");
        return;
    }
    struct Reservation {
        MemoryBudget* budget;
        std::uint64_t bytes;
        ~Reservation() {
            if (budget) budget->release(bytes);
        }
    } reservation{memory_.get(), reserved};

    worker.job.outputPath = outputPath;
    worker.job.extras = std::move(extras);
    worker.job.writeMain = !declined;
    if (declined) {
        worker.job.status = StatusCanceled;
        worker.job.error = KeptReason;
        worker.job.outputFile.clear();
        worker.job.loudness = LoudnessFigures{};
    }
    const int failedBefore = worker.job.failedCount;
    try {
        Render(worker.job, worker.ctx, source, claim.ordinal);
    } catch (...) {
        host_.rowOutput(row, outputPath);
        HandleException(row, std::current_exception());
        return;
    }
    failedCount_ += worker.job.failedCount - failedBefore;
    if (!worker.job.warning.empty()) Warn(row, worker.job.warning);
    if (!worker.job.manifest.empty()) host_.rowManifest(row, worker.job.manifest);
    ReportDetails(row, worker.job.details);
    std::string status = worker.job.status, error = worker.job.error;
    if (formats_.size() > 1) ReportOutputs(row, worker.job, outputPath, kept, status, error);
    host_.rowOutput(row, worker.job.outputFile.empty() ? outputPath : worker.job.outputFile);
    UpdateRowStatus(row, status, error);
}

std::vector<ExtraOutput> deco::ExtraOutputsOf(int row, const std::string& source, std::vector<ExtraOutput>& kept) {
    std::vector<ExtraOutput> extras;
    const std::vector<std::string>& assigned = outputs_[static_cast<std::size_t>(row)];
    const TConfig rowConfig = RowConfig(row);
    for (std::size_t i = 1; i < formats_.size(); ++i) {
        ExtraOutput extra;
        extra.codec = formats_[i];
        extra.outputPath = assigned[i];
        const std::string natural =
            OutputKey(OutputPathFor(ConfigForFormat(rowConfig, extra.codec), keepFolderBase_, source).path, extra.codec);
        if (extra.outputPath != natural) WarnNumbered(row, natural, extra.outputPath);
        if (rowConfig.askoverwrite && !updateOnly_ && OutputFileExists(extra.outputPath) &&
            !host_.askOverwrite(extra.outputPath)) {
            extra.status = StatusCanceled;
            extra.error = KeptReason;
            kept.push_back(std::move(extra));
        } else {
            extras.push_back(std::move(extra));
        }
    }
    return extras;
}

void deco::ReportOutputs(int row, const RenderJob& job, const std::string& mainPath,
                         const std::vector<ExtraOutput>& kept, std::string& status, std::string& error) {
    // The row fails when any of its outputs did, naming the first that did; otherwise it is
    // done when any output was written (the others kept), and canceled when none was.
    bool anyDone = false;
    status = StatusCanceled;
    error.clear();
    auto report = [&](const std::string& file, const std::string& outputStatus, const std::string& outputError) {
        host_.outputResult(row, file, outputStatus, outputError);
        anyDone = anyDone || outputStatus == StatusDone;
        if (outputStatus == StatusFailed && status != StatusFailed) {
            status = StatusFailed;
            error = file + ": " + outputError;
        }
    };
    report(job.outputFile.empty() ? mainPath : job.outputFile, job.status, job.error);
    bool allFailedAlike = job.status == StatusFailed;
    for (const auto* list : {&job.extras, &kept})
        for (const ExtraOutput& extra : *list) {
            report(extra.outputFile.empty() ? extra.outputPath : extra.outputFile, extra.status, extra.error);
            allFailedAlike = allFailedAlike && extra.status == StatusFailed && extra.error == job.error;
        }
    // Every output failed for one cause: the source itself (vanished, unreadable, broken).
    // The cause then belongs to the source, which the log line names, not to an output.
    if (allFailedAlike) error = job.error;
    if (status != StatusFailed && anyDone) status = StatusDone;
}

void deco::HandleException(int row, const std::exception_ptr& error) {
    ++exceptionCount_;
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    host_.showRowException(row, message);
}

void deco::UpdateRowStatus(int row, const std::string& status, const std::string& error) {
    BatchRow& r = rows_[static_cast<std::size_t>(row)];
    statuses_[static_cast<std::size_t>(row)] = status;
    if (status != StatusProcessing) r.checked = false;  // a finished row, whatever its result
    host_.updateRowStatus(row, status, error);
    if (status == StatusProcessing) host_.showCurrentFile("Current File: " + r.path);
    // The log names the cause too (the status column may be too narrow to show it).
    if (status == StatusFailed) host_.addLog("Conversion failed for: " + r.path + (error.empty() ? "" : ": " + error));
    if (status == StatusCanceled) host_.addLog("Conversion canceled for: " + r.path);
}

void deco::AssignOutputs() {
    // Names compared byte for byte, as the file system compares them; the first row in
    // list order keeps its name, later ones get the lowest free number.
    // Every output of a row is numbered this way, each format among its own files.
    // The sources numbered, in order: the checked rows, or the whole collection this batch
    // is a share of (-1: a source of another share).
    std::vector<std::pair<std::string, int>> order;
    if (numberingPeers_.empty()) {
        for (std::size_t row = 0; row < rows_.size(); ++row)
            if (rows_[row].checked) order.emplace_back(rows_[row].path, static_cast<int>(row));
    } else {
        std::map<std::string, std::vector<int>> rowsOf;
        for (std::size_t row = 0; row < rows_.size(); ++row)
            if (rows_[row].checked) rowsOf[rows_[row].path].push_back(static_cast<int>(row));
        for (const std::string& peer : numberingPeers_) {
            auto it = rowsOf.find(peer);
            if (it == rowsOf.end() || it->second.empty()) {
                order.emplace_back(peer, -1);
                continue;
            }
            order.emplace_back(peer, it->second.front());
            it->second.erase(it->second.begin());
        }
        for (const auto& [path, rows] : rowsOf)  // rows the collection does not name
            for (const int row : rows) order.emplace_back(path, row);
    }
    outputs_.assign(rows_.size(), std::vector<std::string>(formats_.size()));
    for (std::size_t f = 0; f < formats_.size(); ++f) {
        const int codec = formats_[f];
        const TConfig single = ConfigForFormat(config_, codec);
        std::vector<std::string> natural;
        std::set<std::string> wanted, taken;
        // A source's entries so far: the variants of a source of another share come in order.
        std::map<std::string, int> seen;
        for (const auto& entry : order) {
            TConfig one = single;
            one.variant = entry.second >= 0 ? rows_[static_cast<std::size_t>(entry.second)].variant
                          : VariantsWanted(config_) ? seen[entry.first] % VariantCount(config_) + 1
                                                    : 0;
            ++seen[entry.first];
            natural.push_back(OutputKey(OutputPathFor(one, keepFolderBase_, entry.first).path, codec));
            wanted.insert(natural.back());
        }
        const std::string& ext = OutputExtensionOf(codec);
        for (std::size_t i = 0; i < order.size(); ++i) {
            std::string name = natural[i];
            // A number never takes a name that another row has by the rule.
            for (int n = 2; taken.count(name) || (name != natural[i] && wanted.count(name)); ++n)
                name = NumberedOutputName(natural[i], ext, n, TrackFolderLayout(config_));
            taken.insert(name);
            if (order[i].second >= 0) outputs_[static_cast<std::size_t>(order[i].second)][f] = name;
        }
    }
}

void deco::WarnNumbered(int row, const std::string& natural, const std::string& numbered) {
    Warn(row, "another file of this batch has the output name " + natural + ": written as " + numbered);
}

void deco::ReportDetails(int row, const FileDetails& details) {
    if (details.soundFonts.empty()) return;  // not rendered (it did not open)
    const std::string& path = rows_[static_cast<std::size_t>(row)].path;
    std::string fonts;
    for (const std::string& font : details.soundFonts) fonts += (fonts.empty() ? "" : ", ") + font;
    if (details.soundFonts.size() > 1) host_.addLog("SoundFonts for " + path + ": " + fonts);
    for (const std::string& note : details.notes) host_.addLog("Note for " + path + ": " + note);
    // Warnings about the SoundFont and the MIDI file: the file converted all the same.
    for (const std::string& problem : details.problems) host_.addLog("Warning for " + path + ": " + problem);
    host_.rowDetails(row, details);
}

void deco::Warn(int row, const std::string& text) {
    host_.addLog("Warning for " + rows_[static_cast<std::size_t>(row)].path + ": " + text);
    host_.rowWarning(row, text);
}

std::string deco::OutputKey(const std::string& path, int codec) {
    // The writer forces its own extension, so that is the file a row really writes.
    return ReplaceExtension(std::filesystem::path(path).lexically_normal().string(), OutputExtensionOf(codec));
}

void deco::PostOverall(int worker, int filePercent) {
    // Under the lock, so that the posts of several workers arrive in order.
    std::lock_guard lock(progressMutex_);
    // The post after a file's end (0) keeps that file's share until the file counts as ended.
    if (filePercent > 0) workerPercent_[static_cast<std::size_t>(worker)] = filePercent;
    int running = 0;
    for (const int p : workerPercent_) running += p;
    const double overall = std::min((filesEnded_ + running / 100.0) * share_, 100.0);
    host_.postProgress(filePercent, static_cast<int>(std::nearbyint(overall)));
}

void deco::FileEnded(int worker) {
    std::lock_guard lock(progressMutex_);
    workerPercent_[static_cast<std::size_t>(worker)] = 0;
    ++filesEnded_;
}

}  // namespace quavrel
