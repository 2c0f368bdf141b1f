// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wma_writer.h"

#include <cstdio>
#include <exception>

#include "writers/wma_formats.h"

namespace quavrel {

std::unique_ptr<Twriter> WMAwriter::Create(const std::string& path, const WriterEnv& env) {
    return std::make_unique<WMAwriter>(wma::DefaultLayer(), path, env);
}

WMAwriter::WMAwriter(wma::Layer& layer, const std::string& path, const WriterEnv& env)
    : fileName_(ReplaceExtension(path, "wma")), messages_(env.messages) {
    try {
        Build(layer, env);
    } catch (...) {
        // The batch only learns the file name from a writer that exists: a file this
        // constructor created is removed here.
        output_.reset();
        if (fileCreated_) std::remove(fileName_.c_str());
        throw;
    }
}

WMAwriter::~WMAwriter() { Finish(); }

void WMAwriter::Show(const char* caption, const std::string& text) {
    if (messages_) messages_->showMessage(caption, text);
}

void WMAwriter::Build(wma::Layer& layer, const WriterEnv& env) {
    // Step 1: the chosen entry. Only listed formats have a non-zero rate (the catalogue
    // clears the rest), so -1, a position past the table or a stale one all end here.
    const int index = env.config.wmaformat;
    const TWMAFormat& listed = WMAFormatAt(env.wmaFormats, index);
    if (listed.samplerate <= 0 || listed.channels <= 0)
        throw WriterError("WMA format " + std::to_string(index) +
                          " is not in the WMA format list: choose a WMA format in the settings");
    const TWMAFormat entry = listed;

    // A failed step whose result the next steps need ends the creation.
    auto fail = [this](const char* text, const std::string& why = {}) {
        Show(ErrorCaption, text);
        throw WriterError(why.empty() ? std::string(text) : std::string(text) + ": " + why);
    };

    // Step 2: a session with the codec layer.
    std::unique_ptr<wma::CodecInfo> info = layer.CreateCodecInfo();
    if (!info) fail("Can not create ProfileManager", "the WMA encoders are not available");

    // Steps 3 and 4: the codec of the entry.
    if (entry.codecindex < 0 || entry.codecindex >= info->CodecCount())
        fail("Can not get CodecInfo2 Interface", "there is no WMA codec " + std::to_string(entry.codecindex));

    // Step 5: a variable-bit-rate entry was enumerated in that mode; the same index
    // names the same format only in the same mode. A failure is shown and passed over.
    if (entry.vbr == 1 && !info->SetVBREnumeration(entry.codecindex, true))
        Show(ErrorCaption, "Can not set VBR enumeration mode");

    // Steps 6 to 10: the format, with its bit rate and wave format.
    const std::optional<wma::FormatDesc> format = info->Format(entry.codecindex, entry.formatindex);
    if (!format)
        fail("Can not Get Codec Format Description",
             "codec " + std::to_string(entry.codecindex) + " has no format " + std::to_string(entry.formatindex));

    // Steps 11 to 13: the new stream takes the format's wave format. No input format is
    // declared, so the PCM must be exactly what the format takes.
    const WAVEFORMATEX& pcm = env.format;
    const int formatBits = format->wave.bitsPerSample == 0 ? 16 : format->wave.bitsPerSample;
    if (pcm.wFormatTag != WAVE_FORMAT_PCM || static_cast<int>(pcm.nSamplesPerSec) != format->wave.samplesPerSec ||
        pcm.nChannels != format->wave.channels || pcm.wBitsPerSample != formatBits ||
        pcm.nBlockAlign != pcm.nChannels * (pcm.wBitsPerSample / 8) || pcm.nBlockAlign == 0)
        fail("Can not set MediaType", "the PCM (" + std::to_string(pcm.nSamplesPerSec) + " Hz, " +
                                          std::to_string(pcm.nChannels) + " channels, " +
                                          std::to_string(pcm.wBitsPerSample) + " bits) is not what \"" +
                                          format->description + "\" takes");
    samplesPerSec_ = pcm.nSamplesPerSec;
    blockAlign_ = pcm.nBlockAlign;
    wma::StreamProfile profile{entry.codecindex, *format, false};

    // Steps 15 and 16: the stream itself is marked variable-bit-rate.
    if (entry.vbr == 1 && !info->SetStreamVBR(profile)) Show(ErrorCaption, "Can not set VBR property");

    // Steps 19 to 22: the writer, its stream, the file, the header.
    std::string why;
    output_ = layer.CreateWriter();
    if (!output_) fail("Can not create Writer Interface", "the WMA file writer is not available");
    if (!output_->SetProfile(profile, why)) fail("Can not set Profile for writer", why);
    if (!output_->SetOutputFileName(fileName_, why)) fail("Can not set output file name", fileName_ + " (" + why + ")");
    fileCreated_ = true;
    if (!output_->BeginWriting(why)) fail("Can not begin writing", why);
    presentationTime_ = 0.0;
}

bool WMAwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (!output_ || finished_) {
        Show(WriteFailedCaption, WriteFailedText);
        return false;
    }
    std::string why;
    bool written = false;
    try {
        // Stamped with the time before this block, truncated toward zero.
        written = output_->WriteSample(buffer, count, static_cast<std::int64_t>(presentationTime_), why);
    } catch (const std::exception&) {
        // Nothing of the block was taken: the time stays where it was.
        Show(WriteFailedCaption, WriteFailedText);
        return false;
    }
    if (!written) Show(ErrorCaption, "Can not write sample");
    // Kept as a double so that fractions of 100 ns carry into the next stamp.
    presentationTime_ +=
        static_cast<double>(count) / (static_cast<double>(samplesPerSec_) * blockAlign_) * 10000000.0;
    return written;
}

bool WMAwriter::Finish() {
    if (finished_) return result_;
    finished_ = true;
    if (!output_) return result_ = false;
    std::string why;
    result_ = output_->EndWriting(why);
    output_.reset();
    return result_;
}

namespace {
void ShapeWma(const TConfig& c, WMAFormatList wmaFormats, PcmShape& pcm) {
    const TWMAFormat& w = WMAFormatAt(wmaFormats, c.wmaformat);
    pcm.rate = w.samplerate;
    pcm.channels = w.channels;
    pcm.bits = w.bits;
}

// The lists come from the codec catalogue: the page is the settings dialog's own, and a
// value is judged against the lists once they are built (WMACatalogue::ChoiceProblem).
const FormatOption WmaOptions[] = {
    {.key = "wmacodec", .kind = OptionKind::Range, .number = &TConfig::wmacodec, .catalogued = true,
     .cliName = "wma-codec", .valueName = "N", .help = "codec index, as --list-wma-formats shows"},
    {.key = "wmaformat", .kind = OptionKind::Range, .number = &TConfig::wmaformat, .catalogued = true,
     .cliName = "wma-format", .valueName = "N", .help = "format index of that codec, as --list-wma-formats shows"},
};
}  // namespace

const WriterClass WMAwriter::Class = {
    .name = "WMAwriter", .extension = "wma", .filter = "Windows Media Audio files (*.wma)|*.wma",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "WMA - Microsoft Windows Media 9 Encoder"), .shortName = "WMA", .cliSection = "WMA",
    .Create = &WMAwriter::Create, .shapePcm = ShapeWma, .costlyEncoder = AlwaysCostly, .lossy = true, .options = WmaOptions,
    .ownPage = true};

}  // namespace quavrel
