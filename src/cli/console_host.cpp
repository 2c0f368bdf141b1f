// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/console_host.h"

#include "cli/interrupt.h"
#include "engine/midi_reader.h"
#include "engine/render_file.h"

namespace quavrel::cli {

ConsoleHost::ConsoleHost(std::vector<std::string> sources, ProgressView& view, JsonReport* report,
                         std::atomic<bool>& cancel)
    : sources_(std::move(sources)), rows_(sources_.size()), view_(view), report_(report), cancel_(cancel) {}

void ConsoleHost::showMessage(const std::string& caption, const std::string& text) {
    std::lock_guard lock(mutex_);
    view_.message(caption + ": " + text);
}

void ConsoleHost::postProgress(int, int overallPercent) {
    std::lock_guard lock(mutex_);
    view_.overall(overallPercent);
}

std::unique_ptr<TMIDIReader> ConsoleHost::openSource(const std::string& path, int sampleRate, bool effects) {
    if (InterruptHandler::Interrupted()) cancel_ = true;
    auto reader = BatchHost::openSource(path, sampleRate, effects);  // right here, on the worker's thread
    if (reader) {
        std::lock_guard lock(mutex_);
        for (std::size_t row = 0; row < sources_.size(); ++row)
            if (sources_[row] == path && rows_[row].started)
                view_.sourceLength(static_cast<int>(row), reader->GetDuration());
    }
    return reader;
}

void ConsoleHost::updateRowStatus(int row, const std::string& status, const std::string& error) {
    std::lock_guard lock(mutex_);
    if (status == StatusProcessing) {
        rows_.at(static_cast<std::size_t>(row)).start = std::chrono::steady_clock::now();
        rows_.at(static_cast<std::size_t>(row)).started = true;
        view_.started(row, sources_.at(static_cast<std::size_t>(row)));
        return;
    }
    finish(row, status, error);
}

bool ConsoleHost::askOverwrite(const std::string&) { return false; }

std::optional<std::string> ConsoleHost::askSaveAs(const std::string&, const std::string&, const std::string&) {
    return std::nullopt;
}

void ConsoleHost::showRowException(int row, const std::string& message) {
    // The row keeps "Processing..." in the batch; for the user and the exit code it failed.
    std::lock_guard lock(mutex_);
    finish(row, StatusFailed, message);
}

void ConsoleHost::rowProgress(int row, int filePercent) {
    std::lock_guard lock(mutex_);
    view_.progress(row, filePercent);
}

void ConsoleHost::rowOutput(int row, const std::string& outputPath) {
    std::lock_guard lock(mutex_);
    rows_.at(static_cast<std::size_t>(row)).output = outputPath;
}

void ConsoleHost::rowWarning(int row, const std::string& text) {
    std::lock_guard lock(mutex_);
    std::string& warning = rows_.at(static_cast<std::size_t>(row)).warning;
    warning += (warning.empty() ? "" : "; ") + text;
}

void ConsoleHost::rowManifest(int row, const std::string& manifestPath) {
    std::lock_guard lock(mutex_);
    rows_.at(static_cast<std::size_t>(row)).manifest = manifestPath;
}

void ConsoleHost::rowReason(int row, const std::string& reason) {
    std::lock_guard lock(mutex_);
    rows_.at(static_cast<std::size_t>(row)).reason = reason;
}

void ConsoleHost::rowDetails(int row, const FileDetails& details) {
    std::lock_guard lock(mutex_);
    rows_.at(static_cast<std::size_t>(row)).details = details;
}

void ConsoleHost::outputResult(int row, const std::string& outputPath, const std::string& status,
                               const std::string& error) {
    std::lock_guard lock(mutex_);
    FileResult result;
    result.output = outputPath;
    result.status = status;
    result.error = error;
    rows_.at(static_cast<std::size_t>(row)).outputs.push_back(std::move(result));
}

void ConsoleHost::cancelUnstarted(const std::vector<bool>& reached) {
    std::lock_guard lock(mutex_);
    for (std::size_t row = 0; row < rows_.size() && row < reached.size(); ++row)
        if (!reached[row]) finish(static_cast<int>(row), StatusCanceled, "not started: the run was interrupted");
}

void ConsoleHost::finish(int row, const std::string& status, const std::string& error) {
    Row& r = rows_.at(static_cast<std::size_t>(row));
    FileResult result;
    result.source = sources_.at(static_cast<std::size_t>(row));
    result.output = r.output;
    result.status = status;
    if (r.started) result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - r.start).count();
    result.error = error;
    result.warning = r.warning;
    result.manifest = r.manifest;
    result.reason = r.reason;
    if (r.details) {
        result.lengthSeconds = r.details->lengthSeconds;
        result.soundFonts = r.details->soundFonts;
        result.notes = r.details->notes;
        result.rehearsal = r.details->rehearsalMixes;
        result.problems = r.details->problems;
        if (!r.details->soundFonts.empty()) result.soundFont = soundFont_;
    }
    result.countedAs = status;
    if (status == StatusDone) ++done_;
    else if (status == StatusUpToDate) ++upToDate_;
    else if (status == StatusFailed) ++failed_;
    else ++canceled_;
    if (r.outputs.empty()) {
        view_.finished(row, result);
        if (report_) report_->write(result);
        return;
    }
    // The file counts once; each output it made (or failed to make) has its own line.
    r.outputs.back().countedAs = status;
    for (FileResult& output : r.outputs) {
        output.source = result.source;
        output.seconds = result.seconds;
        output.warning = result.warning;
        output.manifest = result.manifest;
        output.reason = result.reason;
        output.lengthSeconds = result.lengthSeconds;
        output.soundFonts = result.soundFonts;
        output.soundFont = result.soundFont;
        output.notes = result.notes;
        output.rehearsal = result.rehearsal;
        output.problems = result.problems;
        if (report_) report_->write(output);
        // The report has the output in its own field; the line names it with the reason.
        if (output.status != StatusDone && output.status != StatusUpToDate)
            output.error = output.output + (output.error.empty() ? "" : ": " + output.error);
        view_.finished(row, output);
    }
    r.outputs.clear();
}

}  // namespace quavrel::cli
