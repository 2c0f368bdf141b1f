// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RenderFile: one MIDI file into one output file, on the calling (batch) thread.
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/store/config.h"
#include "writers/wma_formats.h"

namespace quavrel {

class BatchHost;

inline const std::string StatusReady = "Ready";
inline const std::string StatusProcessing = "Processing...";
inline const std::string StatusDone = "Done!";
inline const std::string StatusCanceled = "Canceled";
inline const std::string StatusFailed = "Failed!";
// An incremental run left the file alone: its output is newer than the source and the SoundFont.
inline const std::string StatusUpToDate = "Up to date";

// Loudness of one output as written (after gain, limiter and ending), measured while
// rendering; tags turn it into ReplayGain values. `measured` is false when nothing was.
struct LoudnessFigures {
    bool measured = false;
    double integratedLufs = 0.0;  // ITU-R BS.1770 integrated loudness
    double truePeak = 0.0;        // linear, 1.0 = full scale (0 when not measured)
    double samplePeak = 0.0;      // linear, largest absolute sample

    // The true peak in dBTP; -infinity when none was measured (or the output is silent).
    double truePeakDb() const { return truePeak > 0.0 ? 20.0 * std::log10(truePeak) : -HUGE_VAL; }
};

// One more output of the same rendering, in another format (several formats at once).
struct ExtraOutput {
    int codec = 0;             // in: its format
    std::string outputPath;    // in: proposed path (the writer forces its extension)
    std::string status;        // out: "Done!", "Canceled" or "Failed!"
    std::string error;         // out: why it failed, empty otherwise
    std::string outputFile;    // out: the file it was published as (empty when none was made)
    LoudnessFigures loudness;  // out: as RenderJob::loudness, for this output
};

// What the log and the report say about one file besides its status.
struct FileDetails {
    double lengthSeconds = 0.0;           // as rendered: a looped file's looped length
    std::vector<std::string> soundFonts;  // the fonts it played with, the one on top first
    std::vector<std::string> notes;       // its loop, ignored loop marks, missing presets
    std::vector<std::string> rehearsalMixes;  // the files of its rehearsal set, as published
    std::vector<std::string> problems;    // what the note audit and the stems' signals found wrong
};

// The fields of a conversion job that RenderFile reads and writes. Owned by the batch.
struct RenderJob {
    std::string outputPath;    // in: proposed output path (the writer forces its extension)
    std::string status;        // out: "Done!", "Canceled" or "Failed!"
    std::string error;         // out: why the file failed, empty otherwise
    std::string outputFile;    // out: the file the writer created (empty when none)
    std::string warning;       // out: what was wrong with a source that still played
    FileDetails details;       // out: from the first opening of the source
    double share = 100.0;      // in: 100 / checked rows
    double overall = 0.0;      // in/out: overall percentage of the batch
    int failedCount = 0;       // in/out
    LoudnessFigures loudness;  // out: filled by the render pipeline when it measures
    // in/out: the other formats written from the same rendering. Each gets the bytes a run
    // of its format alone writes, and a failure of one fails that one only. The fields
    // above are the main output's; `failedCount` counts the file once when any failed.
    std::vector<ExtraOutput> extras;
    // in: false when the main format's output is kept (it exists and is not to be replaced):
    // only the extras are written, and the main fields above are left as the caller set them.
    bool writeMain = true;
    // out: the manifest of the stems published beside the output (setting `stems`), empty
    // when none were made.
    std::string manifest;
};

// What RenderFile needs from its caller for a whole batch.
struct RenderContext {
    const TConfig& config;
    BatchHost& host;
    const std::atomic<bool>& cancel;
    std::vector<std::uint8_t>& renderBuffer;  // RenderBufferBytes, allocated once per batch
    bool strict = false;                      // a damaged source fails instead of playing with a warning
    WMAFormatList wmaFormats = {};            // the WMA catalogue's list, which `wmaformat` indexes
};

inline constexpr std::size_t RenderBufferBytes = 1 << 20;

// Renders `sourcePath` into job.outputPath and the extra outputs; `ordinal` is the 1-based
// position among the checked rows. Outputs whose formats open at the same rate share one
// rendering; a format that opens at another rate gets a rendering of its own (Opus at
// 48000 Hz beside 44100 Hz formats), so every output is what a run of its format alone
// writes. Leaves the status in job.status. The writer writes a hidden temporary
// beside the output, which replaces the output only when the status is "Done!"; otherwise
// (and on an exception from the writer, converter or source, which is rethrown with the
// status left as it was) the temporary is removed and an earlier output stays untouched.
// Beside other outputs, such an exception fails its own output only.
void RenderFile(RenderJob& job, RenderContext& ctx, const std::string& sourcePath, int ordinal);

}  // namespace quavrel
