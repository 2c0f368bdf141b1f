// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/flac_writer.h"

#include <algorithm>
#include <cstdio>

namespace quavrel {

namespace {

OutputFile& FileOf(void* clientData) { return *static_cast<OutputFile*>(clientData); }

FLAC__StreamEncoderWriteStatus WriteToFile(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                           uint32_t, uint32_t, void* clientData) {
    return FileOf(clientData).write(buffer, bytes) ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                                                   : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}

FLAC__StreamEncoderSeekStatus SeekInFile(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* clientData) {
    return FileOf(clientData).seek(static_cast<std::int64_t>(offset)) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                     : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}

FLAC__StreamEncoderTellStatus TellInFile(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* clientData) {
    const std::int64_t at = FileOf(clientData).tell();
    if (at < 0) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace

void WidenSamples(const std::uint8_t* in, std::size_t samples, int bits, std::int32_t* out) {
    if (bits == 24) {
        for (std::size_t i = 0; i < samples; ++i, in += 3)
            out[i] = (static_cast<std::int8_t>(in[2]) * 256 + in[1]) * 256 + in[0];
    } else {
        for (std::size_t i = 0; i < samples; ++i, in += 2) out[i] = static_cast<std::int8_t>(in[1]) * 256 + in[0];
    }
}

void FLACwriter::EncoderDeleter::operator()(FLAC__StreamEncoder* encoder) const {
    FLAC__stream_encoder_delete(encoder);
}

std::unique_ptr<Twriter> FLACwriter::Create(const std::string& path, const WriterEnv& env) {
    const WAVEFORMATEX& f = env.format;
    if (f.wFormatTag != WAVE_FORMAT_PCM || (f.wBitsPerSample != 16 && f.wBitsPerSample != 24) || f.nChannels < 1)
        throw WriterError("FLAC output takes 16- or 24-bit integer PCM");
    return std::make_unique<FLACwriter>(ReplaceExtension(path, "flac"), f,
                                        std::clamp(env.config.flaccompression, 0, 8), !env.config.flacnonsubset);
}

FLACwriter::FLACwriter(const std::string& fileName, const WAVEFORMATEX& f, int compression, bool subset)
    : fileName_(fileName), file_(fileName), channels_(f.nChannels),
      blockAlign_(static_cast<std::size_t>(f.nChannels) * (f.wBitsPerSample / 8)), bits_(f.wBitsPerSample),
      encoder_(FLAC__stream_encoder_new()) {
    FLAC__StreamEncoder* e = encoder_.get();
    FLAC__StreamEncoderInitStatus status = FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR;
    if (e) {
        FLAC__stream_encoder_set_verify(e, false);
        FLAC__stream_encoder_set_streamable_subset(e, subset);
        FLAC__stream_encoder_set_compression_level(e, static_cast<unsigned>(compression));
        FLAC__stream_encoder_set_channels(e, f.nChannels);
        FLAC__stream_encoder_set_bits_per_sample(e, f.wBitsPerSample);
        FLAC__stream_encoder_set_sample_rate(e, f.nSamplesPerSec);
        status = FLAC__stream_encoder_init_stream(e, WriteToFile, SeekInFile, TellInFile, nullptr, &file_);
    }
    if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        const std::string reason = !e ? "out of memory"
            : status == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR
                ? FLAC__stream_encoder_get_resolved_state_string(e)
                : FLAC__StreamEncoderInitStatusString[status];
        // No writer exists to be deleted by the caller: take the file away here.
        encoder_.reset();
        file_.close();
        std::remove(fileName_.c_str());
        throw WriterError("The FLAC encoder cannot start " + fileName_ + ": " + reason);
    }
}

FLACwriter::~FLACwriter() { Finish(); }

bool FLACwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_ || failed_) return false;
    // Whole frames only; a trailing partial frame is ignored.
    const std::size_t frames = count / blockAlign_;
    if (frames == 0) return true;
    const std::size_t samples = frames * channels_;
    if (widened_.size() < samples) widened_.resize(samples);
    WidenSamples(buffer, samples, bits_, widened_.data());
    if (!FLAC__stream_encoder_process_interleaved(encoder_.get(), widened_.data(), static_cast<uint32_t>(frames)))
        failed_ = true;
    return !failed_;
}

bool FLACwriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // finish writes the last frame and rewrites the stream header; delete alone would not.
    if (!FLAC__stream_encoder_finish(encoder_.get())) failed_ = true;
    encoder_.reset();
    if (!file_.close()) failed_ = true;
    return !failed_;
}

namespace {
void ShapeFlac(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    if (c.flacsamplerate != 0) pcm.rate = ValueAt(AllRates(), c.flacsamplerate);
    pcm.channels = ChannelsForMode(c.flacmode, pcm.channels);
}

const FormatOption FlacOptions[] = {
    RateOption("flacsamplerate", &TConfig::flacsamplerate, AnyAllRates, "flac-rate", "flacrate"),
    ModeOption("flacmode", &TConfig::flacmode, "flac-mode", "flacmode"),
    {.key = "flacnonsubset", .kind = OptionKind::Flag, .flag = &TConfig::flacnonsubset, .cliName = "flac-non-subset",
     .help = "let the encoder write non-subset files", .offName = "flac-subset",
     .offHelp = "streamable-subset files only", .control = "flacsubset",
     .caption = QT_TRANSLATE_NOOP("FormatOptions", "Allow encoder to generate non-Subset files"), .widget = PageControl::Check},
    {.key = "flaccompression", .kind = OptionKind::Range, .number = &TConfig::flaccompression, .low = 0, .high = 8,
     .cliName = "flac-level", .valueName = "N", .help = "compression level {range}", .control = "flaclevel",
     .caption = QT_TRANSLATE_NOOP("FormatOptions", "Compression"), .widget = PageControl::SliderWithEnds, .rightColumn = true},
};
}  // namespace

const WriterClass FLACwriter::Class = {
    .name = "FLACwriter", .extension = "flac", .filter = "FLAC files (*.flac)|*.flac",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "FLAC - Free Lossless Audio Codec"), .shortName = "FLAC", .cliSection = "FLAC",
    .Create = &FLACwriter::Create, .shapePcm = ShapeFlac, .options = FlacOptions};

}  // namespace quavrel
