// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OutputStage: one output file of a rendering, in one format. While the rendering runs it
// owns all that output needs: the converter from the float blocks to its writer's samples,
// the meter of what it writes (for ReplayGain; a lossy output is measured decoded once it
// is finished), its hidden temporary (AtomicOutput), its
// writer and its tags; afterwards it holds its result. Several stages can share one
// rendering; each writes exactly what a rendering for it alone would make it write.
// Owned and used by the render thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/output_fingerprint.h"
#include "engine/render_file.h"
#include "settings/store/config.h"
#include "writers/message_sink.h"
#include "writers/output_tags.h"
#include "writers/wma_formats.h"

namespace quavrel {

class AtomicOutput;
class BatchHost;
class LoudnessMeter;
class SampleConverter;
class TMIDIReader;
class Twriter;

class OutputStage {
public:
    // `config` is the settings of this output's format alone (ConfigForFormat);
    // `proposedPath` the output path before the writer forces its extension; `wmaFormats`
    // the WMA catalogue's list, which `wmaformat` indexes.
    OutputStage(TConfig config, std::string proposedPath, WMAFormatList wmaFormats = {});
    ~OutputStage();
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    const TConfig& config() const { return config_; }
    // The channels the output is written with (once opened; 0 before).
    int channels() const { return channels_; }
    // The rate the source is rendered at for this output.
    int openingRate() const;

    // The output gets no ReplayGain values (a stem: leveling stems apart would undo their
    // sum) and is not measured for them. Before open().
    void withoutReplayGain() { replayGain_ = false; }
    // Readies the output for what `reader` delivers. A format the source cannot have
    // fails the stage; throws WriterError when the output cannot be written at all (a
    // folder or device at its name, a temporary that cannot be created, no encoder).
    void open(TMIDIReader& reader, std::optional<OutputTags> tags, BatchHost& host);
    // Still taking blocks: opened and not failed.
    bool live() const;
    // Converts `bytes` of the rendering's blocks into `scratch` and writes them.
    void write(const std::uint8_t* data, std::size_t bytes, std::uint8_t* scratch);
    // Writes what the converter still holds; keeps the loudness figures unless canceled.
    void flush(std::uint8_t* scratch, bool canceled);
    // Closes the file (the writer finishes it). Once the source is released.
    void finishWriter();
    // After finishWriter: measures the file as a decoder gives it back into loudness().
    // False when it cannot be decoded.
    bool measureDecoded();
    // Drops what was written and opens the output afresh, to be written once more.
    void reopen(TMIDIReader& reader, std::optional<OutputTags> tags, BatchHost& host);
    // What the output is made from, kept with the file when it is published.
    void setFingerprint(std::optional<OutputFingerprint> fingerprint) { fingerprint_ = std::move(fingerprint); }
    // Tags the finished file and gives it its final name when it is "Done!"; otherwise
    // the temporary goes and an earlier output stays as it was. finish() then publish().
    void conclude(bool canceled);
    // Everything conclude() does but giving the file its name: status() then says whether
    // it can be published.
    void finish(bool canceled);
    // A finished output that must not be published after all (what goes with it failed):
    // it fails with `why` and its temporary goes.
    void withhold(std::string why);
    // Gives a finished "Done!" output its final name (it fails when that fails).
    void publish();

    // Fails this output with `why` (the first reason stays).
    void fail(std::string why);
    bool failed() const { return failed_; }

    const std::string& status() const { return status_; }
    const std::string& error() const { return error_; }
    // The file this output is (to be) published as; empty until it was opened.
    const std::string& outputFile() const { return outputFile_; }
    const LoudnessFigures& loudness() const { return loudness_; }

private:
    void writeConverted(std::size_t bytes, const std::uint8_t* converted);


    TConfig config_;
    std::string proposedPath_;
    WMAFormatList wmaFormats_;
    std::unique_ptr<LoudnessMeter> meter_;  // with tags only; fed by the converter, so declared before it
    std::unique_ptr<SampleConverter> converter_;
    // The writer's messages, each shown once for all outputs of the rendering; declared
    // before the writer, which may still show one as it finishes.
    std::unique_ptr<MessageSink> messages_;
    // Declared before the writer: the writer closes its file before the temporary goes.
    std::unique_ptr<AtomicOutput> output_;
    std::unique_ptr<Twriter> writer_;
    std::optional<OutputTags> tags_;
    std::optional<OutputFingerprint> fingerprint_;
    bool failed_ = false;
    bool replayGain_ = true;
    int channels_ = 0;
    std::string status_;
    std::string error_;
    std::string outputFile_;
    LoudnessFigures loudness_;
};

}  // namespace quavrel
