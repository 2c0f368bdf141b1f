// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/amr_writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace quavrel {

static_assert(std::endian::native == std::endian::little, "PCM blocks are little-endian");

int AmrBitRate(bool wideBand, int amrbitrate) {
    if (wideBand) return AmrWbBitRateList[std::clamp(amrbitrate, 0, static_cast<int>(std::size(AmrWbBitRateList)) - 1)];
    return AmrNbBitRateList[std::clamp(amrbitrate, 0, static_cast<int>(std::size(AmrNbBitRateList)) - 1)];
}

std::unique_ptr<Twriter> AMRwriter::Create(const std::string& path, const WriterEnv& env) {
    const WAVEFORMATEX& f = env.format;
    if (f.wFormatTag != WAVE_FORMAT_PCM || f.wBitsPerSample != 16 || f.nChannels != 1 ||
        (f.nSamplesPerSec != 8000 && f.nSamplesPerSec != 16000))
        throw WriterError("AMR output takes 16-bit mono PCM at 8000 or 16000 Hz");
    const bool wideBand = f.nSamplesPerSec == 16000;
    return std::make_unique<AMRwriter>(ReplaceExtension(path, "amr"), wideBand,
                                       AmrBitRate(wideBand, env.config.amrbitrate));
}

AMRwriter::AMRwriter(const std::string& fileName, bool wideBand, int bitRate)
    : fileName_(fileName), file_(fileName) {
    try {
        encoder_ = AmrEncoder::Create(wideBand ? AmrEncoder::Band::Wide : AmrEncoder::Band::Narrow, bitRate);
    } catch (const std::exception& e) {
        file_.close();
        std::remove(fileName_.c_str());
        throw WriterError(e.what());
    }
    frameBytes_ = encoder_->SamplesPerFrame() * sizeof(std::int16_t);
    const std::string_view magic = wideBand ? "#!AMR-WB\n" : "#!AMR\n";
    file_.write(magic.data(), magic.size());
}

AMRwriter::~AMRwriter() { Finish(); }

bool AMRwriter::EncodeFrame() {
    const std::size_t n = encoder_->EncodeFrame(frame_.data(), encoded_.data());
    if (n == 0 || !file_.write(encoded_.data(), n)) failed_ = true;
    return !failed_;
}

bool AMRwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_ || failed_) return false;
    auto* frame = reinterpret_cast<std::uint8_t*>(frame_.data());
    std::size_t consumed = 0;
    while (waiting_ + (count - consumed) >= frameBytes_) {
        const std::size_t take = frameBytes_ - waiting_;
        std::memcpy(frame + waiting_, buffer + consumed, take);
        consumed += take;
        waiting_ = 0;
        if (!EncodeFrame()) return false;
    }
    if (count > consumed) {
        std::memcpy(frame + waiting_, buffer + consumed, count - consumed);
        waiting_ += count - consumed;
    }
    return true;
}

bool AMRwriter::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    // The last part frame is filled with silence and encoded, so that nothing is lost.
    if (waiting_ > 0 && !failed_) {
        auto* frame = reinterpret_cast<std::uint8_t*>(frame_.data());
        std::memset(frame + waiting_, 0, frameBytes_ - waiting_);
        waiting_ = 0;
        EncodeFrame();
    }
    encoder_.reset();
    if (!file_.close()) failed_ = true;
    return !failed_;
}

Choices AmrRates(const TConfig&) {
    static const std::vector<ChoiceEntry> list = {{"16000", "16000", 16000, {}}, {"8000", "8000", 8000, {}}};
    return list;
}

Choices AmrBitrates(const TConfig& config) {
    // Shown with two places and the units padded, as the settings page always listed them.
    auto band = [](std::span<const int> rates) {
        std::vector<ChoiceEntry> entries;
        for (const int bps : rates) {
            char name[16];
            std::snprintf(name, sizeof name, "%d.%02d", bps / 1000, bps % 1000 / 10);
            char caption[16];
            std::snprintf(caption, sizeof caption, "%2d.%02d", bps / 1000, bps % 1000 / 10);
            entries.push_back({name, caption, bps, {}});
        }
        return entries;
    };
    static const std::vector<ChoiceEntry> wide = band(AmrWbBitRateList);
    static const std::vector<ChoiceEntry> narrow = band(AmrNbBitRateList);
    return config.amrsamplerate == 0 ? Choices(wide) : Choices(narrow);
}

namespace {
void ShapeAmr(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    pcm.rate = c.amrsamplerate == 0 ? 16000 : 8000;
    pcm.channels = 1;
    pcm.bits = 16;
}

// The bitrate list follows the sample rate: the page is the settings dialog's own.
const FormatOption AmrOptions[] = {
    {.key = "amrsamplerate", .kind = OptionKind::Choice, .number = &TConfig::amrsamplerate, .entries = AmrRates,
     .cliName = "amr-rate", .valueName = "HZ", .help = "16000 (AMR-WB) or 8000 (AMR-NB)"},
    {.key = "amrbitrate", .kind = OptionKind::Choice, .number = &TConfig::amrbitrate, .entries = AmrBitrates,
     .cliName = "amr-bitrate", .cli = CliStyle::Deferred, .valueName = "KBPS",
     .help = "AMR-WB: 23.85, 23.05, 19.85, 18.25, 15.85, 14.25, 12.65, 8.85, 6.60; "
             "AMR-NB: 12.20, 10.20, 7.95, 7.40, 6.70, 5.90, 5.15, 4.75"},
};
}  // namespace

const WriterClass AMRwriter::Class = {
    .name = "AMRwriter", .extension = "amr", .filter = "AMR files (*.amr)|*.amr",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "AMR - Adaptive Multi-Rate Codec"), .shortName = "AMR", .cliSection = "AMR",
    .Create = &AMRwriter::Create, .shapePcm = ShapeAmr, .lossy = true, .options = AmrOptions, .ownPage = true};

}  // namespace quavrel
