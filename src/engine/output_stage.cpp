// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_stage.h"

#include "engine/batch_host.h"
#include "engine/once_messages.h"
#include "engine/midi_reader.h"
#include "engine/output_fingerprint.h"
#include "engine/output_format.h"
#include "engine/output_tagging.h"
#include "engine/sound_settings.h"
#include "engine/pipeline/pipelined_writer.h"
#include "platform/dsp/loudness_meter.h"
#include "platform/dsp/sample_converter.h"
#include "platform/ffmpeg/decoded_loudness.h"
#include "platform/files/held_files.h"
#include "writers/atomic_output.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

std::string WriterFailure(const Twriter& writer, const char* fallback) {
    const std::string reason = writer.ErrorText();
    return reason.empty() ? fallback : reason;
}

LoudnessFigures FiguresOf(const LoudnessMeter& meter) {
    LoudnessFigures figures;
    figures.measured = true;
    figures.integratedLufs = meter.integratedLufs();
    figures.truePeak = meter.truePeak();
    figures.samplePeak = meter.samplePeak();
    return figures;
}

}  // namespace

OutputStage::OutputStage(TConfig config, std::string proposedPath, WMAFormatList wmaFormats)
    : config_(std::move(config)), proposedPath_(std::move(proposedPath)), wmaFormats_(wmaFormats) {}

OutputStage::~OutputStage() = default;

int OutputStage::openingRate() const { return OpeningRate(config_, wmaFormats_); }

void OutputStage::open(TMIDIReader& reader, std::optional<OutputTags> tags, BatchHost& host) {
    const WAVEFORMATEX format = ResolveOutputFormat(config_, reader.GetFormatTag(), reader.GetSampleRate(),
                                                    reader.GetChannels(), reader.GetBitsPerSample(), wmaFormats_);
    if (!IsValidOutputFormat(format)) return fail("The output format is not valid for this file");
    const std::string outputName = WriterFileName(proposedPath_, config_);
    // Like a file the writer cannot create: a folder, FIFO or device there.
    if (std::string problem = OutputNameProblem(outputName); !problem.empty()) throw WriterError(problem);

    converter_ = std::make_unique<SampleConverter>(reader.GetSampleRate(), static_cast<int>(format.nSamplesPerSec),
                                                   reader.GetChannels(), format.nChannels,
                                                   reader.GetSampleFormatCode(), FormatCodeOf(format));
    channels_ = format.nChannels;
    // The output as written is measured for the tags' ReplayGain values and, normalised, to
    // check its loudness (not otherwise: the measurement is most of the finishing cost); a
    // lossy one once it is finished, decoded.
    if ((tags || NormaliseTargetFor(config_)) && replayGain_ && !IsLossyFormat(config_.codec)) {
        meter_ = std::make_unique<LoudnessMeter>(static_cast<int>(format.nSamplesPerSec), format.nChannels);
        converter_->measureWith(meter_.get());
    }
    // The writer writes a temporary that becomes the output only when it is "Done!".
    output_ = std::make_unique<AtomicOutput>(outputName);
    // A costly encoder gets its own thread when a core is free (each output on its own).
    messages_ = std::make_unique<OnceMessageSink>(host, reader.shownMessages());
    writer_ = PipelineCostlyWriter(CreateWriter(output_->TempPath(), WriterEnv{config_, format, messages_.get(), wmaFormats_}),
                                   config_);
    outputFile_ = output_->FinalPath();
    tags_ = std::move(tags);
    if (tags_ && tags_->loopTimes) tags_->loop = LoopAtRate(*tags_->loopTimes, static_cast<int>(format.nSamplesPerSec));
}

bool OutputStage::live() const { return writer_ && !failed_; }

void OutputStage::writeConverted(std::size_t bytes, const std::uint8_t* converted) {
    // Division by zero stays masked around the encoders (the C++ default).
    if (bytes > 0 && !writer_->Write(converted, bytes)) fail(WriterFailure(*writer_, "Writing the output file failed"));
}

void OutputStage::write(const std::uint8_t* data, std::size_t bytes, std::uint8_t* scratch) {
    if (!live()) return;
    writeConverted(converter_->process(data, bytes, scratch), scratch);
}

void OutputStage::flush(std::uint8_t* scratch, bool canceled) {
    if (!live()) return;
    writeConverted(converter_->flush(scratch), scratch);
    if (meter_ && !failed_ && !canceled) loudness_ = FiguresOf(*meter_);
}

void OutputStage::finishWriter() {
    converter_.reset();
    if (!writer_) return;
    if (!writer_->Finish()) fail(WriterFailure(*writer_, "Finishing the output file failed"));
    writer_.reset();
}

bool OutputStage::measureDecoded() {
    if (!output_ || failed_) return false;
    const std::optional<DecodedLoudness> heard = MeasureDecodedFile(PathToWrite(output_->TempPath()));
    if (!heard) return false;
    loudness_.measured = true;
    loudness_.integratedLufs = heard->integratedLufs;
    loudness_.truePeak = heard->truePeak;
    loudness_.samplePeak = heard->samplePeak;
    return true;
}

void OutputStage::reopen(TMIDIReader& reader, std::optional<OutputTags> tags, BatchHost& host) {
    writer_.reset();
    output_.reset();  // the temporary written so far goes
    loudness_ = LoudnessFigures{};
    open(reader, std::move(tags), host);
}

void OutputStage::conclude(bool canceled) {
    finish(canceled);
    publish();
}

void OutputStage::finish(bool canceled) {
    finishWriter();  // one an exception or a cancel left open
    if (tags_ && replayGain_ && output_ && !failed_ && !canceled && IsLossyFormat(config_.codec) &&
        !loudness_.measured && !measureDecoded())
        fail("The finished output file cannot be decoded to measure its loudness");
    if (tags_ && output_ && !failed_ && !canceled) {
        if (std::string error = TagFinishedOutput(output_->TempPath(), config_, std::move(*tags_), loudness_);
            !error.empty())
            fail(std::move(error));
    }
    status_ = StatusDone;
    if (canceled) {
        status_ = StatusCanceled;
        error_.clear();
    } else if (failed_) {
        status_ = StatusFailed;
    }
    if (status_ != StatusDone) output_.reset();
}

void OutputStage::withhold(std::string why) {
    if (status_ != StatusDone) return;
    fail(std::move(why));
    status_ = StatusFailed;
    output_.reset();
}

void OutputStage::publish() {
    if (status_ == StatusDone && output_) {
        // What it was made from goes with it (where the file system keeps notes), so that
        // an incremental run can tell whether it is current.
        if (fingerprint_) StoreFingerprint(PathToWrite(output_->TempPath()), *fingerprint_);
        if (std::string error = output_->Publish(); !error.empty()) {
            fail(std::move(error));
            status_ = StatusFailed;
        }
    }
    output_.reset();
}

void OutputStage::fail(std::string why) {
    if (failed_) return;
    failed_ = true;
    error_ = std::move(why);
}

}  // namespace quavrel
