// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter's answer to the batch: questions are answered by the options (no dialog
// exists here), every row's end goes to the progress view and the report. Safe to call
// from several workers at once.
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "cli/file_result.h"
#include "cli/json_report.h"
#include "cli/progress_view.h"
#include "engine/fonts/soundfont_identity.h"
#include "engine/batch_host.h"

namespace quavrel::cli {

class ConsoleHost : public BatchHost {
public:
    // `sources`: the batch's rows, by index. `cancel` is raised again for every file that
    // starts after an interrupt, since the batch clears it when it starts.
    ConsoleHost(std::vector<std::string> sources, ProgressView& view, JsonReport* report, std::atomic<bool>& cancel);

    void showMessage(const std::string& caption, const std::string& text) override;
    void postProgress(int filePercent, int overallPercent) override;
    std::unique_ptr<TMIDIReader> openSource(const std::string& path, int sampleRate, bool effects) override;
    void updateRowStatus(int row, const std::string& status, const std::string& error) override;
    // Asked only when `askoverwrite` is on: the answer is No, and there is no other name to
    // choose, so the file is kept and its source is reported "Canceled".
    bool askOverwrite(const std::string& path) override;
    std::optional<std::string> askSaveAs(const std::string& filter, const std::string& defaultExt,
                                         const std::string& folder) override;
    void showRowException(int row, const std::string& message) override;
    void rowProgress(int row, int filePercent) override;
    void rowOutput(int row, const std::string& outputPath) override;
    void rowWarning(int row, const std::string& text) override;
    void rowManifest(int row, const std::string& manifestPath) override;
    void rowReason(int row, const std::string& reason) override;
    void rowDetails(int row, const FileDetails& details) override;
    // Several formats at once: each output gets its own line and report entry.
    void outputResult(int row, const std::string& outputPath, const std::string& status,
                      const std::string& error) override;
    // Every row the batch never reached (ended before it by an interrupt) gets a
    // "Canceled" line, so that the report names every input.
    void cancelUnstarted(const std::vector<bool>& reached);
    // The SoundFont the run renders with, named in the report of every rendered file.
    void setSoundFont(SoundFontIdentity font) { soundFont_ = std::move(font); }
    // A command-line run never opens a file manager.
    void openFolder(const std::string&) override {}

    // The manifest of the row's stems ("" when it has none).
    std::string manifestOf(int row) {
        std::lock_guard lock(mutex_);
        return rows_.at(static_cast<std::size_t>(row)).manifest;
    }

    int done() const { return done_; }
    // Files left alone by --update because their outputs were current.
    int upToDate() const { return upToDate_; }
    int failed() const { return failed_; }
    int canceled() const { return canceled_; }

private:
    SoundFontIdentity soundFont_;
    struct Row {
        std::chrono::steady_clock::time_point start;
        bool started = false;
        std::string output;
        std::string warning;
        std::string manifest;
        std::string reason;
        std::optional<FileDetails> details;
        std::vector<FileResult> outputs;  // one per format when several are written
    };
    void finish(int row, const std::string& status, const std::string& error);

    std::mutex mutex_;
    std::vector<std::string> sources_;
    std::vector<Row> rows_;
    ProgressView& view_;
    JsonReport* report_;
    std::atomic<bool>& cancel_;
    int done_ = 0, upToDate_ = 0, failed_ = 0, canceled_ = 0;
};

}  // namespace quavrel::cli
