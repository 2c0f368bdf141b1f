// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wav_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace quavrel {

namespace {
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The data moves in steps of this size when the file becomes RF64.
constexpr std::size_t MoveBlockBytes = 1 << 20;
constexpr std::uint32_t SizeInDs64 = 0xFFFFFFFF;  // a 32-bit size field that points to ds64
}  // namespace

std::unique_ptr<Twriter> WAVwriter::Create(const std::string& path, const WriterEnv& env) {
    return std::make_unique<WAVwriter>(ReplaceExtension(path, "wav"), env.format);
}

WAVwriter::WAVwriter(const std::string& fileName, const WAVEFORMATEX& format, std::uint64_t riffDataLimit)
    : fileName_(fileName), format_(format), riffDataLimit_(riffDataLimit), file_(fileName) {
    // Room for the header, filled in by Finish.
    const std::uint8_t zeros[HeaderSize] = {};
    file_.write(zeros, HeaderSize);
}

WAVwriter::~WAVwriter() { Finish(); }

std::array<std::uint8_t, WAVwriter::HeaderSize> WAVwriter::MakeHeader(const WAVEFORMATEX& f,
                                                                      std::uint32_t dataBytes) {
    std::array<std::uint8_t, HeaderSize> h{};
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], dataBytes + 36);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    put32(&h[16], 16);
    put16(&h[20], f.wFormatTag);
    put16(&h[22], f.nChannels);
    put32(&h[24], f.nSamplesPerSec);
    put32(&h[28], f.nAvgBytesPerSec);
    put16(&h[32], static_cast<std::uint16_t>((f.wBitsPerSample / 8) * f.nChannels));
    put16(&h[34], f.wBitsPerSample);
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

std::array<std::uint8_t, WAVwriter::Rf64HeaderSize> WAVwriter::MakeRf64Header(const WAVEFORMATEX& f,
                                                                              std::uint64_t dataBytes) {
    constexpr int Ds64Size = Rf64HeaderSize - HeaderSize;
    const auto plain = MakeHeader(f, 0);
    std::array<std::uint8_t, Rf64HeaderSize> h{};
    std::memcpy(&h[0], "RF64", 4);
    put32(&h[4], SizeInDs64);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "ds64", 4);
    put32(&h[16], Ds64Size - 8);
    put64(&h[20], dataBytes + Rf64HeaderSize - 8);  // the RIFF size
    put64(&h[28], dataBytes);
    const std::uint16_t frameBytes = static_cast<std::uint16_t>((f.wBitsPerSample / 8) * f.nChannels);
    put64(&h[36], frameBytes ? dataBytes / frameBytes : 0);  // the sample count
    put32(&h[44], 0);                                        // no table of other sizes
    // Then the format chunk and the data chunk's head as in the plain header.
    std::memcpy(&h[Ds64Size + 12], &plain[12], HeaderSize - 12);
    put32(&h[Rf64HeaderSize - 4], SizeInDs64);
    return h;
}

bool WAVwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_) return false;
    dataBytes_ += count;
    return file_.write(buffer, count);
}

// Moves the data from offset 44 to offset 80, from its end backwards.
bool WAVwriter::moveDataForRf64() {
    constexpr std::int64_t Shift = Rf64HeaderSize - HeaderSize;
    std::vector<std::uint8_t> block(MoveBlockBytes);
    std::int64_t end = HeaderSize + static_cast<std::int64_t>(dataBytes_);
    while (end > HeaderSize && file_.ok()) {
        const std::int64_t begin = std::max<std::int64_t>(HeaderSize, end - static_cast<std::int64_t>(MoveBlockBytes));
        const std::size_t bytes = static_cast<std::size_t>(end - begin);
        if (file_.seek(begin) && file_.read(block.data(), bytes) && file_.seek(begin + Shift))
            file_.write(block.data(), bytes);
        end = begin;
    }
    return file_.ok();
}

bool WAVwriter::Finish() {
    if (finished_) return result_;
    finished_ = true;
    if (dataBytes_ <= riffDataLimit_) {
        const auto header = MakeHeader(format_, static_cast<std::uint32_t>(dataBytes_));
        file_.seek(0);
        file_.write(header.data(), header.size());
    } else if (moveDataForRf64()) {
        const auto header = MakeRf64Header(format_, dataBytes_);
        file_.seek(0);
        file_.write(header.data(), header.size());
    }
    result_ = file_.close();
    return result_;
}

namespace {
// `wavbps`: the source's width, four integer widths, then 32-bit float.
Choices WavWidths(const TConfig&) {
    static const std::vector<ChoiceEntry> list = {{"same", "Same As Original", 0, {}},
                                                  {"8", "8 bit Integer", 8, {}},
                                                  {"16", "16 bit integer", 16, {}},
                                                  {"24", "24 bit integer", 24, {}},
                                                  {"32", "32 bit integer", 32, {}},
                                                  {"float", "32 bit IEEE float", 32, {}}};
    return list;
}
constexpr int WavFloat = 5;

void ShapeWav(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    if (c.wavbps == WavFloat) pcm.tag = WAVE_FORMAT_IEEE_FLOAT;
    else if (c.wavbps != 0) pcm.tag = WAVE_FORMAT_PCM;
    if (c.wavsrate != 0) pcm.rate = ValueAt(AllRates(), c.wavsrate);
    pcm.channels = ChannelsForMode(c.wavmode, pcm.channels);
    if (c.wavbps != 0) pcm.bits = ValueAt(WavWidths(c), c.wavbps);
}

const FormatOption WavOptions[] = {
    RateOption("wavsrate", &TConfig::wavsrate, AnyAllRates, "wav-rate", "wavsrate"),
    ModeOption("wavmode", &TConfig::wavmode, "wav-mode", "wavmode"),
    {.key = "wavbps", .kind = OptionKind::Choice, .number = &TConfig::wavbps, .entries = WavWidths,
     .cliName = "wav-bits", .valueName = "BITS", .help = "sample width: {|} (float: 32-bit IEEE float)",
     .control = "wavbps", .caption = QT_TRANSLATE_NOOP("FormatOptions", "Bits Per Sample:"), .widget = PageControl::List, .rightColumn = true},
};
}  // namespace

const WriterClass WAVwriter::Class = {
    .name = "WAVwriter", .extension = "wav", .filter = "WAV files (*.wav)|*.wav",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "WAV - Microsoft WAV PCM Encoder"), .shortName = "WAV", .cliSection = "WAV",
    .Create = &WAVwriter::Create, .shapePcm = ShapeWav, .options = WavOptions};

}  // namespace quavrel
