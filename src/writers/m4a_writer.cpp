// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/m4a_writer.h"

#include <taglib/mp4file.h>

#include <algorithm>
#include <cstdio>

#include "platform/files/held_files.h"
#include "writers/m4a_limits.h"

namespace quavrel {

namespace {

// iTunes' gapless note (iTunSMPB: delay, padding and length in samples, in hexadecimal),
// which players that ignore the edit list read; FFmpeg 5.1 for one takes only the delay
// from either. False when TagLib cannot save it.
bool WriteGaplessNote(const std::string& path, const aac::M4AOutput::Gapless& g) {
    const long long padding = std::max<long long>(0, g.coded - g.delay - g.samples);
    char text[160];
    std::snprintf(text, sizeof text,
                  " 00000000 %08X %08llX %016llX 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
                  "00000000",
                  static_cast<unsigned>(g.delay), static_cast<unsigned long long>(padding),
                  static_cast<unsigned long long>(g.samples));
    TagLib::MP4::File file(PathToWrite(path).c_str(), false);
    if (!file.isValid()) return false;
    file.tag()->setItem("----:com.apple.iTunes:iTunSMPB", TagLib::MP4::Item(TagLib::StringList(TagLib::String(text))));
    return file.save();
}

}  // namespace

int M4ABitrateKbps(const TConfig& config) { return std::clamp(config.m4abitrate, M4AMinKbps, M4AMaxKbps); }

std::unique_ptr<Twriter> M4Awriter::Create(const std::string& path, const WriterEnv& env) {
    const WAVEFORMATEX& f = env.format;
    if (f.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || f.wBitsPerSample != 32 || f.nChannels < 1 || f.nChannels > 2)
        throw WriterError("M4A output takes one or two channels of 32-bit float PCM");
    // The encoder would write a smaller bit rate than asked without a word.
    if (std::string problem = M4ARateProblem(static_cast<int>(f.nSamplesPerSec), f.nChannels, M4ABitrateKbps(env.config));
        !problem.empty())
        throw WriterError(problem);
    const std::string fileName = ReplaceExtension(path, "m4a");
    const aac::M4ASettings settings{static_cast<int>(f.nSamplesPerSec), f.nChannels, M4ABitrateKbps(env.config)};
    std::string reason;
    auto output = aac::M4AOutput::Create(fileName, settings, reason);
    if (!output) throw WriterError(reason);
    return std::make_unique<M4Awriter>(fileName, std::move(output), sizeof(float) * f.nChannels);
}

M4Awriter::M4Awriter(std::string fileName, std::unique_ptr<aac::M4AOutput> output, std::size_t frameBytes)
    : fileName_(std::move(fileName)), output_(std::move(output)), frameBytes_(frameBytes) {}

M4Awriter::~M4Awriter() { Finish(); }

bool M4Awriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_ || failed_) return false;
    // Whole frames; a trailing partial frame is ignored.
    if (!output_->Write(buffer, count / frameBytes_, error_)) failed_ = true;
    return !failed_;
}

bool M4Awriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    std::string why;
    if (!output_->Finish(why) && !failed_) {
        failed_ = true;
        error_ = why;
    }
    if (!failed_ && !WriteGaplessNote(fileName_, output_->gapless())) {
        failed_ = true;
        error_ = "writing the gapless note (iTunSMPB) into the file failed";
    }
    return !failed_;
}

namespace {
void ShapeM4a(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    pcm.tag = WAVE_FORMAT_IEEE_FLOAT;
    if (c.m4asrate != 0) pcm.rate = ValueAt(AllRates(), c.m4asrate);
    pcm.channels = ChannelsForMode(c.m4amode, pcm.channels);
    pcm.bits = 32;
}

const FormatOption M4aOptions[] = {
    RateOption("m4asrate", &TConfig::m4asrate, AnyAllRates, "m4a-rate", "m4arate"),
    ModeOption("m4amode", &TConfig::m4amode, "m4a-mode", "m4amode"),
    {.key = "m4abitrate", .kind = OptionKind::Range, .number = &TConfig::m4abitrate, .low = M4AMinKbps,
     .high = M4AMaxKbps, .cliName = "m4a-bitrate", .valueName = "KBPS", .help = "bitrate {range}",
     .control = "m4abitrate", .caption = QT_TRANSLATE_NOOP("FormatOptions", "Bitrate:"), .widget = PageControl::Spin, .rightColumn = true, .step = 16,
     .unit = " kbit/s"},
};
}  // namespace

const WriterClass M4Awriter::Class = {
    .name = "M4Awriter", .extension = "m4a", .filter = "MPEG-4 audio files (*.m4a)|*.m4a",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "M4A - Advanced Audio Coding (AAC)"), .shortName = "M4A", .cliSection = "M4A (AAC)",
    .Create = &M4Awriter::Create, .shapePcm = ShapeM4a, .costlyEncoder = AlwaysCostly, .lossy = true,
    .settingsProblem = M4ASettingsProblem, .options = M4aOptions};

}  // namespace quavrel
