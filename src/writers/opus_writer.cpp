// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/opus_writer.h"

#include <algorithm>
#include <cstdio>

namespace quavrel {

OpusStreamSettings OpusSettingsFor(const TConfig& config, int channels) {
    OpusStreamSettings s;
    s.channels = channels;
    s.bitrateKbps = std::clamp(config.opusbitrate, OpusMinKbps, OpusMaxKbps);
    s.control = config.opusbitratemode == 1   ? OpusRateControl::ConstrainedVbr
                : config.opusbitratemode == 2 ? OpusRateControl::Cbr
                                              : OpusRateControl::Vbr;
    return s;
}

std::unique_ptr<Twriter> OPUSwriter::Create(const std::string& path, const WriterEnv& env) {
    const WAVEFORMATEX& f = env.format;
    if (f.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || f.wBitsPerSample != 32 || f.nSamplesPerSec != OpusSampleRate ||
        f.nChannels < 1 || f.nChannels > 2)
        throw WriterError("Opus output takes one or two channels of 32-bit float PCM at 48000 Hz");
    const std::string fileName = ReplaceExtension(path, "opus");
    return std::make_unique<OPUSwriter>(fileName, OpusSettingsFor(env.config, f.nChannels));
}

OPUSwriter::OPUSwriter(const std::string& fileName, const OpusStreamSettings& settings)
    : fileName_(fileName), file_(fileName), frameBytes_(sizeof(float) * static_cast<std::size_t>(settings.channels)),
      encoder_(settings, [this](const unsigned char* bytes, std::size_t count) { return file_.write(bytes, count); }) {
    if (!encoder_.Opened()) {
        // Nobody learns the name of a writer that does not exist: its file goes here.
        file_.close();
        std::remove(fileName_.c_str());
        throw WriterError(encoder_.ErrorText());
    }
}

OPUSwriter::~OPUSwriter() { Finish(); }

bool OPUSwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_ || failed_) return false;
    // Whole frames; a trailing partial frame is ignored.
    if (!encoder_.Write(buffer, count / frameBytes_)) failed_ = true;
    return !failed_;
}

bool OPUSwriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (!failed_ && !encoder_.Close()) failed_ = true;
    if (!file_.close()) failed_ = true;
    return !failed_;
}

namespace {
void ShapeOpus(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    // Opus always codes at 48 kHz; the one converter resamples to it.
    pcm.tag = WAVE_FORMAT_IEEE_FLOAT;
    pcm.rate = OpusSampleRate;
    pcm.channels = ChannelsForMode(c.opusmode, pcm.channels);
    pcm.bits = 32;
}

// `opusbitratemode` 0..2; the command line has one flag per entry (--opus-cbr).
Choices OpusRateControls(const TConfig&) {
    static const std::vector<ChoiceEntry> list = {
        {"vbr", "VBR", 0, "variable bitrate around the bitrate above (the default)"},
        {"cvbr", "Constrained VBR", 1, "constrained variable bitrate"},
        {"cbr", "CBR", 2, "constant bitrate"}};
    return list;
}

const FormatOption OpusOptions[] = {
    ModeOption("opusmode", &TConfig::opusmode, "opus-mode", "opusmode", AnyChannelModes,
               "{|} (Opus files are always 48000 Hz)"),
    {.key = "opusbitrate", .kind = OptionKind::Range, .number = &TConfig::opusbitrate, .low = OpusMinKbps,
     .high = OpusMaxKbps, .cliName = "opus-bitrate", .valueName = "KBPS", .help = "bitrate {range}",
     .control = "opusbitrate", .caption = QT_TRANSLATE_NOOP("FormatOptions", "Bitrate:"), .widget = PageControl::Spin, .rightColumn = true, .step = 8,
     .unit = " kbit/s"},
    {.key = "opusbitratemode", .kind = OptionKind::Choice, .number = &TConfig::opusbitratemode,
     .entries = OpusRateControls, .cliName = "opus", .cli = CliStyle::FlagPerEntry, .control = "opusbitratemode",
     .caption = QT_TRANSLATE_NOOP("FormatOptions", "Bitrate Mode:"), .widget = PageControl::List, .rightColumn = true},
};
}  // namespace

const WriterClass OPUSwriter::Class = {
    .name = "OPUSwriter", .extension = "opus", .filter = "Opus files (*.opus)|*.opus",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "OPUS - Opus Interactive Audio Codec"), .shortName = "OPUS", .cliSection = "Opus",
    .Create = &OPUSwriter::Create, .shapePcm = ShapeOpus, .costlyEncoder = AlwaysCostly, .lossy = true, .options = OpusOptions,
    .pageNote = QT_TRANSLATE_NOOP("FormatOptions", "Opus files are always 48000 Hz")};

}  // namespace quavrel
