#include "engine/render_file.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/batch_host.h"
#include "engine/midi_reader.h"
#include "engine/normalised_render.h"
#include "engine/output_format.h"
#include "engine/output_tagging.h"
#include "engine/pipeline/pipelined_writer.h"
#include "engine/sound_settings.h"
#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/sample_converter.h"
#include "writers/atomic_output.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

std::string WriterFailure(const Twriter& writer, const char* fallback) {
    const std::string reason = writer.ErrorText();
    return reason.empty() ? fallback : reason;
}

// Where the finished float blocks come from: the reader's own chain, or, when the loudness
// is normalised, the measuring pass over the reader.
class FinishedBlocks {
public:
    FinishedBlocks(TMIDIReader& reader, const TConfig& config, const std::atomic<bool>& cancel,
                   std::function<void(int)> progress)
        : reader_(reader) {
        const std::optional<double> target = NormaliseTargetFor(config);
        reader.SetEnding(EndingFor(config), !target);
        if (target) normalised_ = std::make_unique<NormalisedRender>(reader, *target, cancel, std::move(progress));
    }
    bool ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
        return normalised_ ? normalised_->ReadBlock(data, bytes) : reader_.ReadBlock(data, bytes);
    }
    int GetProgress() const { return normalised_ ? normalised_->GetProgress() : reader_.GetProgress(); }

private:
    TMIDIReader& reader_;
    std::unique_ptr<NormalisedRender> normalised_;
};

LoudnessFigures FiguresOf(const LoudnessMeter& meter) {
    LoudnessFigures figures;
    figures.measured = true;
    figures.integratedLufs = meter.integratedLufs();
    figures.truePeak = meter.truePeak();
    figures.samplePeak = meter.samplePeak();
    return figures;
}

}  // namespace

void RenderFile(RenderJob& job, RenderContext& ctx, const std::string& sourcePath, int ordinal) {
    bool failed = false;
    int lastPosted = 0;
    job.error.clear();
    job.outputFile.clear();
    job.warning.clear();
    job.loudness = LoudnessFigures{};
    if (ctx.renderBuffer.size() < RenderBufferBytes) ctx.renderBuffer.resize(RenderBufferBytes);

    // The writer writes a temporary that becomes the output only when it is "Done!".
    std::unique_ptr<AtomicOutput> output;
    std::unique_ptr<Twriter> writer;
    std::optional<OutputTags> tags;
    {
        std::unique_ptr<TMIDIReader> reader =
            ctx.host.openSource(sourcePath, OpeningRate(ctx.config), ctx.config.postprocessing);
        if (reader) {
            if (!reader->Opened()) {
                failed = true;
                job.error = reader->ErrorText().empty() ? "Cannot open the MIDI file" : reader->ErrorText();
            } else if (job.warning = reader->Warning(); ctx.strict && !job.warning.empty()) {
                failed = true;
                job.error = std::move(job.warning);
                job.warning.clear();
            } else {
                const WAVEFORMATEX format =
                    ResolveOutputFormat(ctx.config, reader->GetFormatTag(), reader->GetSampleRate(),
                                        reader->GetChannels(), reader->GetBitsPerSample());
                const std::string outputName = WriterFileName(job.outputPath, ctx.config);
                if (!IsValidOutputFormat(format)) {
                    failed = true;
                    job.error = "The output format is not valid for this file";
                } else if (std::string problem = OutputNameProblem(outputName); !problem.empty()) {
                    // Like a file the writer cannot create: a folder, FIFO or device there.
                    throw WriterError(problem);
                } else {
                    SampleConverter converter(reader->GetSampleRate(), static_cast<int>(format.nSamplesPerSec),
                                              reader->GetChannels(), format.nChannels,
                                              reader->GetSampleFormatCode(), FormatCodeOf(format));
                    // The output as written is measured for the tags' ReplayGain values.
                    LoudnessMeter meter(static_cast<int>(format.nSamplesPerSec), format.nChannels);
                    converter.measureWith(&meter);
                    output = std::make_unique<AtomicOutput>(outputName);
                    // A costly encoder runs on its own thread when a core is free.
                    writer = PipelineCostlyWriter(
                        CreateWriter(output->TempPath(), WriterEnv{ctx.config, format, &ctx.host}), ctx.config);
                    job.outputFile = output->FinalPath();
                    tags = CollectOutputTags(*reader, ctx.config, sourcePath);

                    std::uint8_t* out = ctx.renderBuffer.data();
                    auto write = [&](std::size_t bytes) {
                        // Division by zero stays masked around the encoders (the C++ default).
                        if (bytes > 0 && !writer->Write(out, bytes) && !failed) {
                            failed = true;
                            job.error = WriterFailure(*writer, "Writing the output file failed");
                        }
                    };
                    auto post = [&](int percent) {
                        if (percent <= lastPosted) return;
                        job.overall = ((ordinal - 1) + percent / 100.0) * job.share;
                        ctx.host.postProgress(percent, RoundHalfEven(job.overall));
                        lastPosted = percent;
                    };
                    FinishedBlocks blocks(*reader, ctx.config, ctx.cancel, post);
                    for (;;) {
                        const std::uint8_t* data = nullptr;
                        std::size_t bytes = 0;
                        bool ended = true;
                        try {
                            ended = blocks.ReadBlock(data, bytes);
                        } catch (const std::runtime_error& e) {
                            // The normalising pass's temporary storage failed (a full disk).
                            failed = true;
                            job.error = e.what();
                        }
                        if (ended || ctx.cancel.load() || failed) break;
                        write(converter.process(data, bytes, out));
                        post(blocks.GetProgress());
                    }
                    if (!failed) write(converter.flush(out));
                    if (!failed && !ctx.cancel.load()) job.loudness = FiguresOf(meter);
                }
            }
        } else {
            failed = true;
            job.error = "Cannot open the MIDI file";
        }
    }  // the reader and the converter are released here

    ctx.host.postProgress(0, RoundHalfEven(job.overall));
    if (writer) {
        if (!writer->Finish() && !failed) {
            failed = true;
            job.error = WriterFailure(*writer, "Finishing the output file failed");
        }
        writer.reset();
    }
    if (tags && !failed && !ctx.cancel.load()) {
        job.error = TagFinishedOutput(output->TempPath(), ctx.config, std::move(*tags), job.loudness);
        failed = !job.error.empty();
    }

    job.status = StatusDone;
    if (ctx.cancel.load()) {
        job.status = StatusCanceled;
        job.error.clear();
    } else if (failed) {
        job.status = StatusFailed;
        ++job.failedCount;
    }
    if (job.status == StatusDone && output) {
        if (std::string error = output->Publish(); !error.empty()) {
            job.status = StatusFailed;
            job.error = std::move(error);
            ++job.failedCount;
        }
    }
}

}  // namespace quavrel
