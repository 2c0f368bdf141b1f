// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine asks of its front end. The engine never shows a window: everything
// the batch needs from the user interface goes through this interface. The GUI runs
// these on its own thread (blocking-queued calls), the CLI answers inline, tests record.
// Progress is posted and never waited for. A batch with several workers calls the host from
// all of them at once: such a host must be thread-safe (the CLI's is).
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "engine/render_file.h"
#include "writers/message_sink.h"

namespace quavrel {

class TMIDIReader;

class BatchHost : public MessageSink {
public:
    // WM_CONVPROGRESS: percent of the current file (0 after a file ended) and of the batch.
    virtual void postProgress(int filePercent, int overallPercent) = 0;

    // Opens the source for rendering. The GUI runs this on its own thread; the default
    // opens it right here, its reading ended by the batch's cancel flag.
    virtual std::unique_ptr<TMIDIReader> openSource(const std::string& path, int sampleRate, bool effects);
    // The batch's cancel flag, given by the batch before it starts (openSource watches it).
    void setCancelFlag(const std::atomic<bool>* cancel) { batchCancel_ = cancel; }

    // The row's status changed ("Processing...", "Done!", "Canceled", "Failed!").
    // `row` is the list index, `error` says why a file failed (may be empty).
    virtual void updateRowStatus(int row, const std::string& status, const std::string& error) {
        (void)row; (void)status; (void)error;
    }

    // "This file already exists. Overwrite?" (caption "Confirmation"). True = Yes.
    virtual bool askOverwrite(const std::string& path) { (void)path; return true; }

    // The save dialog after a No: filter, default extension, initial folder.
    // nullopt when the user dismissed it.
    virtual std::optional<std::string> askSaveAs(const std::string& filter, const std::string& defaultExt,
                                                 const std::string& folder) {
        (void)filter; (void)defaultExt; (void)folder;
        return std::nullopt;
    }

    // An exception that escaped the conversion of one file.
    virtual void showException(const std::string& message) { showMessage("Error", message); }

    // End of batch: ask for the user's attention (taskbar flash) and open a folder.
    virtual void requestAttention() {}
    virtual void openFolder(const std::string& folder) { (void)folder; }

    // The progress window's file label: "Current File: " and the source path.
    virtual void showCurrentFile(const std::string& label) { (void)label; }
    // A line for the progress window's log ("Conversion failed for: ...").
    virtual void addLog(const std::string& line) { (void)line; }
    // Percent of the file of `row` (1..100), for front ends that show files side by side.
    virtual void rowProgress(int row, int filePercent) { (void)row; (void)filePercent; }
    // Something the user should know about the file of `row` that did not stop it (a
    // damaged file played as far as it goes, a numbered output name); told before its
    // final status, possibly several times.
    virtual void rowWarning(int row, const std::string& text) { (void)row; (void)text; }
    // What the rendering of `row` used and found (SoundFonts, loop, missing presets) and
    // how long it came out; told once, before its final status, when it was rendered.
    virtual void rowDetails(int row, const FileDetails& details) { (void)row; (void)details; }
    // Where the file of `row` went (or would have gone); told before its final status.
    virtual void rowOutput(int row, const std::string& outputPath) { (void)row; (void)outputPath; }
    // The manifest of the row's stems (written now or found up to date). Worker thread.
    virtual void rowManifest(int row, const std::string& manifestPath) { (void)row; (void)manifestPath; }
    // Why an incremental run converts `row` again ("settings changed", "source newer"...).
    virtual void rowReason(int row, const std::string& reason) { (void)row; (void)reason; }
    // Several formats from one rendering: how each output of `row` ended ("Done!",
    // "Canceled", "Failed!", "Up to date"), one call per output, the main format first,
    // before the row's own status.
    virtual void outputResult(int row, const std::string& outputPath, const std::string& status,
                              const std::string& error) {
        (void)row; (void)outputPath; (void)status; (void)error;
    }
    // An exception ended the conversion of `row`; the row keeps "Processing...".
    virtual void showRowException(int row, const std::string& message) {
        (void)row;
        showException(message);
    }

private:
    const std::atomic<bool>* batchCancel_ = nullptr;
};

}  // namespace quavrel
