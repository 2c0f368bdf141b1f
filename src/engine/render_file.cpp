#include "engine/render_file.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/batch_host.h"
#include "engine/midi_reader.h"
#include "engine/output_format.h"
#include "engine/output_tagging.h"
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

}  // namespace

void RenderFile(RenderJob& job, RenderContext& ctx, const std::string& sourcePath, int ordinal) {
    bool failed = false;
    int lastPosted = 0;
    job.error.clear();
    job.outputFile.clear();
    job.warning.clear();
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
                    output = std::make_unique<AtomicOutput>(outputName);
                    writer = CreateWriter(output->TempPath(), WriterEnv{ctx.config, format, &ctx.host});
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
                    for (;;) {
                        const std::uint8_t* data = nullptr;
                        std::size_t bytes = 0;
                        const bool ended = reader->ReadBlock(data, bytes);
                        if (ended || ctx.cancel.load() || failed) break;
                        write(converter.process(data, bytes, out));
                        const int percent = reader->GetProgress();
                        if (percent > lastPosted) {
                            job.overall = ((ordinal - 1) + percent / 100.0) * job.share;
                            ctx.host.postProgress(percent, RoundHalfEven(job.overall));
                            lastPosted = percent;
                        }
                    }
                    if (!failed) write(converter.flush(out));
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
