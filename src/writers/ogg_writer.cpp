// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/ogg_writer.h"

#include <algorithm>

namespace quavrel {

float OggQuality(int oggquality) { return static_cast<float>(std::clamp(oggquality, 0, 10)) / 10.0f; }

std::unique_ptr<Twriter> OGGwriter::Create(const std::string& path, const WriterEnv& env) {
    const WAVEFORMATEX& f = env.format;
    if (f.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || f.wBitsPerSample != 32 || f.nChannels < 1)
        throw WriterError("Ogg Vorbis output takes 32-bit float PCM");
    return std::make_unique<OGGwriter>(ReplaceExtension(path, "ogg"), f.nChannels,
                                       static_cast<int>(f.nSamplesPerSec), OggQuality(env.config.oggquality),
                                       env.messages);
}

// The file is created before the encoder opens. An encoder that refused the settings
// shows itself at the first block, which then fails.
OGGwriter::OGGwriter(const std::string& fileName, int channels, int sampleRate, float quality,
                     MessageSink* messages)
    : fileName_(fileName), file_(fileName), messages_(messages), channels_(static_cast<std::size_t>(channels)),
      encoder_(channels, sampleRate, quality) {}

OGGwriter::~OGGwriter() { Finish(); }

bool OGGwriter::StorePending() {
    const bool stored = file_.write(pending_.data(), pending_.size());
    pending_.clear();
    if (!stored) failed_ = true;
    return stored;
}

bool OGGwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_) return false;
    // Whole float values of whole frames; a trailing partial value is ignored.
    const std::size_t frames = count / sizeof(float) / channels_;
    if (!encoder_.Write(buffer, frames, pending_)) {
        failed_ = true;
        if (messages_) messages_->showMessage("Error!", "OGG vbEncWrite Error. ");
    }
    // What the encoder did hand back is stored all the same.
    return StorePending() && !failed_;
}

bool OGGwriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (!encoder_.Close(pending_)) failed_ = true;
    StorePending();
    if (!file_.close()) failed_ = true;
    return !failed_;
}

namespace {
void ShapeOgg(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    pcm.tag = WAVE_FORMAT_IEEE_FLOAT;
    if (c.oggsrate != 0) pcm.rate = ValueAt(RatesUpTo48000(), c.oggsrate);
    pcm.channels = ChannelsForMode(c.oggmode, pcm.channels);
    pcm.bits = 32;
}

const FormatOption OggOptions[] = {
    RateOption("oggsrate", &TConfig::oggsrate, AnyRatesUpTo48000, "ogg-rate", "oggsrate"),
    ModeOption("oggmode", &TConfig::oggmode, "ogg-mode", "oggmode"),
    {.key = "oggquality", .kind = OptionKind::Range, .number = &TConfig::oggquality, .low = 0, .high = 10,
     .cliName = "ogg-quality", .valueName = "Q", .help = "quality {range}", .control = "oggquality",
     .caption = QT_TRANSLATE_NOOP("FormatOptions", "Output Quality:"), .widget = PageControl::Slider, .rightColumn = true},
};
}  // namespace

const WriterClass OGGwriter::Class = {
    .name = "OGGwriter", .extension = "ogg", .filter = "Ogg Vorbis files (*.ogg)|*.ogg",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "OGG - Ogg Vorbis Encoder"), .shortName = "OGG", .cliSection = "Ogg Vorbis",
    .Create = &OGGwriter::Create, .shapePcm = ShapeOgg, .costlyEncoder = AlwaysCostly, .lossy = true, .options = OggOptions};

}  // namespace quavrel
