// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/ape_writer.h"

#include <algorithm>

namespace quavrel {

std::unique_ptr<Twriter> APEwriter::Create(const std::string& path, const WriterEnv& env) {
    return std::make_unique<APEwriter>(ReplaceExtension(path, "ape"), env.format,
                                       LevelFor(env.config.apecompression));
}

int APEwriter::LevelFor(int apecompression) { return std::clamp(apecompression, 1, 5) * 1000; }

APEwriter::APEwriter(const std::string& fileName, const WAVEFORMATEX& format, int level)
    : fileName_(fileName), format_(format) {
    if (ape::GetInterfaceCompatibility(ape::InterfaceVersion) != 0)
        throw WriterError("The APE compressor does not support interface version " +
                          std::to_string(ape::InterfaceVersion));
    compressor_ = std::make_unique<ape::APECompress>();
    lastResult_ = compressor_->Start(fileName_, &format_, maxAudioBytes_, level, nullptr,
                                     ape::CreateWavHeaderOnDecompression);
    if (lastResult_ != ape::apeSuccess) throw WriterError(compressor_->ErrorText());
}

APEwriter::~APEwriter() { Finish(); }

bool APEwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (!compressor_) return false;
    lastResult_ = compressor_->AddData(buffer, count);
    if (lastResult_ != ape::apeSuccess) errorText_ = compressor_->ErrorText();
    return lastResult_ == ape::apeSuccess;
}

bool APEwriter::Finish() {
    if (finished_) return lastResult_ == ape::apeSuccess;
    finished_ = true;
    // A compressor that already failed keeps its result; the file is left for the caller
    // to delete.
    if (lastResult_ == ape::apeSuccess) {
        lastResult_ = compressor_->Finish(nullptr, 0, 0);
        if (lastResult_ != ape::apeSuccess) errorText_ = compressor_->ErrorText();
    }
    compressor_.reset();
    return lastResult_ == ape::apeSuccess;
}

namespace {
void ShapeApe(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    if (c.apesamplerate != 0) pcm.rate = ValueAt(AllRates(), c.apesamplerate);
    pcm.channels = ChannelsForMode(c.apemode, pcm.channels);
}

// The levels from "High" up spend several times the time of "Normal" per block.
constexpr int ApeCostlyLevel = 3;
bool ApeCostly(const TConfig& c) { return c.apecompression >= ApeCostlyLevel; }

const FormatOption ApeOptions[] = {
    RateOption("apesamplerate", &TConfig::apesamplerate, AnyAllRates, "ape-rate", "aperate"),
    ModeOption("apemode", &TConfig::apemode, "ape-mode", "apemode"),
    {.key = "apecompression", .kind = OptionKind::Range, .number = &TConfig::apecompression, .low = 1, .high = 5,
     .cliName = "ape-level", .valueName = "N", .help = "compression 1 (fast) .. 5 (insane)", .control = "apelevel",
     .caption = QT_TRANSLATE_NOOP("FormatOptions", "Compression"), .widget = PageControl::SliderWithEnds, .rightColumn = true},
};
}  // namespace

const WriterClass APEwriter::Class = {
    .name = "APEwriter", .extension = "ape", .filter = "Monkey Audio files (*.ape)|*.ape",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "APE - Monkey's Audio Encoder"), .shortName = "APE", .cliSection = "APE",
    .Create = &APEwriter::Create, .shapePcm = ShapeApe, .costlyEncoder = ApeCostly, .options = ApeOptions};

}  // namespace quavrel
