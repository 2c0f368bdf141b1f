#include "writers/m4a_writer.h"

#include <algorithm>

namespace quavrel {

int M4ABitrateKbps(const TConfig& config) { return std::clamp(config.m4abitrate, M4AMinKbps, M4AMaxKbps); }

std::unique_ptr<Twriter> M4Awriter::Create(const std::string& path, const WriterEnv& env) {
    const WAVEFORMATEX& f = env.format;
    if (f.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || f.wBitsPerSample != 32 || f.nChannels < 1 || f.nChannels > 2)
        throw WriterError("M4A output takes one or two channels of 32-bit float PCM");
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
    return !failed_;
}

}  // namespace quavrel
