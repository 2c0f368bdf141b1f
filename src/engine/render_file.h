#pragma once
// RenderFile: one MIDI file into one output file, on the calling (batch) thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "settings/store/config.h"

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
};

// The fields of a conversion job that RenderFile reads and writes. Owned by the batch.
struct RenderJob {
    std::string outputPath;    // in: proposed output path (the writer forces its extension)
    std::string status;        // out: "Done!", "Canceled" or "Failed!"
    std::string error;         // out: why the file failed, empty otherwise
    std::string outputFile;    // out: the file the writer created (empty when none)
    double share = 100.0;      // in: 100 / checked rows
    double overall = 0.0;      // in/out: overall percentage of the batch
    int failedCount = 0;       // in/out
    LoudnessFigures loudness;  // out: filled by the render pipeline when it measures
};

// What RenderFile needs from its caller for a whole batch.
struct RenderContext {
    const TConfig& config;
    BatchHost& host;
    const std::atomic<bool>& cancel;
    std::vector<std::uint8_t>& renderBuffer;  // RenderBufferBytes, allocated once per batch
};

inline constexpr std::size_t RenderBufferBytes = 1 << 20;

// Renders `sourcePath` into job.outputPath; `ordinal` is the 1-based position among the
// checked rows. Leaves the status in job.status and deletes the output unless "Done!".
// An exception from the writer, converter or source releases them, deletes the partial
// file and is rethrown; the status is then left as it was.
void RenderFile(RenderJob& job, RenderContext& ctx, const std::string& sourcePath, int ordinal);

}  // namespace quavrel
