// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// deco: the conversion batch. Walks the rows, converts the checked ones with RenderFile, and
// reports every step through the BatchHost. Execute runs on the thread that calls it (the
// GUI's worker thread, or the CLI's main thread); it touches no widget.
//
// With one worker (the default) the checked rows are converted one after another in list
// order. With N workers, N threads each take the next checked row, the costliest first (its
// length and notes, read before the first file starts), each with its own render buffer
// and synthesiser; rows whose outputs would be the same file are
// converted one after another in list order, so every output is what one worker writes.
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "settings/store/config.h"
#include "writers/wma_formats.h"

namespace quavrel {

// Raised only to stop an operation without a message: the batch shows nothing for it.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The error of a row (or output) left alone because its output existed: it ends "Canceled".
inline constexpr const char* KeptReason = "The output file exists and was not replaced";

// One row of the conversion list as the batch sees it (a snapshot taken at Convert).
struct BatchRow {
    std::string path;
    bool checked = false;
    int variant = 0;  // the timbre variant the row renders (1..), 0: the piece as it is (ExpandVariants)
};

// Each row once per timbre variant when `config` asks for them (VariantCount), variants 1..N
// of a source one after another; otherwise the rows as they are.
std::vector<BatchRow> ExpandVariants(const std::vector<BatchRow>& rows, const TConfig& config);

class MemoryBudget;
// How many files a batch converts at once for the "jobs" setting: that many, or one per
// core when it is 0 (or less).
inline int WorkersForJobs(int jobs, int cores) { return jobs > 0 ? jobs : (cores > 1 ? cores : 1); }

// What a batch settled before its first file; the front end may keep it in its settings.
struct BatchPlan {
    std::string outputFolder;  // `output`, with a trailing "/" under the keep-structure rule
    bool keepfolder = false;
};

class deco {
public:
    // The batch works on its own copy of `config`: the caller's settings stay as they are.
    deco(const TConfig& config, BatchHost& host, std::vector<BatchRow> rows, int checkedCount,
         std::string keepFolderBase, std::atomic<bool>& cancelRequested);
    virtual ~deco();
    deco(const deco&) = delete;
    deco& operator=(const deco&) = delete;

    // How many files are converted at once (1 and up); set before Execute.
    void SetWorkers(int workers) { workers_ = workers < 1 ? 1 : workers; }
    // An incremental run: a row whose output exists and is no older than its source and the
    // SoundFont is not converted and ends "Up to date"; an older output is replaced without
    // asking. Set before Execute.
    void SetUpdateOnly(bool update) { updateOnly_ = update; }
    // Damaged sources that still play fail instead of converting with a warning.
    void SetStrict(bool strict) { strict_ = strict; }
    // The WMA catalogue's format list, which `wmaformat` indexes (the batch keeps a copy).
    void SetWmaFormats(WMAFormatList formats) { wmaFormats_.assign(formats.begin(), formats.end()); }
    // A batch that is one share of a larger collection: the numbered names of colliding
    // outputs ("a (2).ogg") are dealt over `sources` (the whole collection, in list order),
    // so each share writes the names a run over the whole would. Set before Execute.
    void SetNumberingPeers(std::vector<std::string> sources) { numberingPeers_ = std::move(sources); }
    void Execute();
    // The file a row writes for `path` in format `codec` (the writer forces its extension).
    static std::string OutputKey(const std::string& path, int codec);
    // The output folder and structure rule the batch used; read after Execute.
    BatchPlan Plan() const { return {config_.output, config_.keepfolder}; }

    int CheckedCount() const { return checkedCount_; }
    // Files whose status became "Failed!".
    int FailedCount() const { return failedCount_.load(); }
    // Files whose conversion ended in an exception (they keep "Processing..." and their tick).
    int ExceptionCount() const { return exceptionCount_.load(); }
    // The rows with their ticks as the batch left them, and each row's last status (empty
    // when the batch did not reach it); read after Execute.
    const std::vector<BatchRow>& Rows() const { return rows_; }
    const std::string& Status(std::size_t row) const { return statuses_.at(row); }

protected:
    // Converts one file. RenderFile; tests replace it to script results.
    virtual void Render(RenderJob& job, RenderContext& ctx, const std::string& source, int ordinal);
    // An exception escaped Render for `row`: shown unless it is the silent EAbort.
    virtual void HandleException(int row, const std::exception_ptr& error);

private:
    class Worker;
    class OutputGate;
    struct Claim {
        int row = -1;
        int ordinal = 0;
        std::string key;  // the output file the row is queued for
    };

    bool ClaimNext(Claim& claim);
    // The batch's settings for `row`: its timbre variant set.
    TConfig RowConfig(int row) const;
    // The checked rows in the order the workers take them (takingOrder_).
    void PlanTakingOrder();
    void RunWorker(int index);
    void ProcessRow(Worker& worker, Claim& claim);
    // Status into the row and the host, with the file label and the log lines it implies.
    void UpdateRowStatus(int row, const std::string& status, const std::string& error);
    // Fixes every checked row's outputs before the first file starts (outputs_).
    void AssignOutputs();
    // The other formats of the row, asked about like the main output; a No keeps that
    // one file (reported "Canceled" in `kept`) and renders the others.
    std::vector<ExtraOutput> ExtraOutputsOf(int row, const std::string& source, std::vector<ExtraOutput>& kept);
    // Several formats: one result per output to the host; the row's status and error
    // (the row fails when any output failed, naming that output).
    void ReportOutputs(int row, const RenderJob& job, const std::string& mainPath, const std::vector<ExtraOutput>& kept,
                       std::string& status, std::string& error);
    void Warn(int row, const std::string& text);
    // The log lines and the host call for what the rendering of `row` used and found.
    void ReportDetails(int row, const FileDetails& details);
    // An output of `row` got a numbered name because an earlier row has `natural`.
    void WarnNumbered(int row, const std::string& natural, const std::string& numbered);

    TConfig config_;  // the batch's own copy; Execute adds the keep-structure "/" to `output`
    BatchHost& host_;
    std::vector<TWMAFormat> wmaFormats_;
    std::vector<BatchRow> rows_;
    std::vector<std::string> statuses_;
    int checkedCount_;
    std::atomic<int> failedCount_{0};
    std::atomic<int> exceptionCount_{0};
    std::string keepFolderBase_;
    std::atomic<bool>& cancel_;
    int workers_ = 1;
    bool updateOnly_ = false;
    bool strict_ = false;
    // The formats every row writes (FormatsWritten: the main one first).
    std::vector<int> formats_;
    // Each checked row's output file per format (in formats_ order): the rule's path, or a
    // numbered one ("x (2).wav") when an earlier row of this batch takes that name.
    std::vector<std::vector<std::string>> outputs_;
    std::vector<std::string> numberingPeers_;  // empty: the checked rows are numbered among themselves
    int activeWorkers_ = 1;
    double share_ = 100.0;

    // The row walk, shared by the workers.
    std::mutex walkMutex_;
    std::vector<std::size_t> takingOrder_;
    std::size_t nextRow_ = 0;  // in takingOrder_
    int ordinal_ = 0;

    // Overall progress with several workers: files ended plus each worker's current percent.
    std::mutex progressMutex_;
    int filesEnded_ = 0;
    std::vector<int> workerPercent_;
    void PostOverall(int worker, int filePercent);
    void FileEnded(int worker);

    std::unique_ptr<OutputGate> gate_;
    std::unique_ptr<MemoryBudget> memory_;  // with several workers: files admitted by memory
};

}  // namespace quavrel
