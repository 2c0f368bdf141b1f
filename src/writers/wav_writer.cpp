#include "writers/wav_writer.h"

#include <cstring>
#include <limits>

namespace quavrel {

namespace {
void put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// RIFF sizes are 32-bit: the data may not grow past 4 GiB - 37 bytes.
constexpr std::uint64_t MaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 36;
}  // namespace

std::unique_ptr<Twriter> WAVwriter::Create(const std::string& path, const WriterEnv& env) {
    return std::make_unique<WAVwriter>(ReplaceExtension(path, "wav"), env.format);
}

WAVwriter::WAVwriter(const std::string& fileName, const WAVEFORMATEX& format)
    : fileName_(fileName), format_(format), file_(fileName) {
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

bool WAVwriter::Write(const std::uint8_t* buffer, std::size_t count) {
    if (finished_) return false;
    if (dataBytes_ + static_cast<std::uint64_t>(count) > MaxDataBytes) {
        // A RIFF file cannot describe more; stop rather than write a header that lies.
        tooLarge_ = true;
        return false;
    }
    dataBytes_ += static_cast<std::uint32_t>(count);
    return file_.write(buffer, count);
}

bool WAVwriter::Finish() {
    if (finished_) return result_;
    finished_ = true;
    const auto header = MakeHeader(format_, dataBytes_);
    file_.seek(0);
    file_.write(header.data(), header.size());
    result_ = file_.close() && !tooLarge_;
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
     .control = "wavbps", .caption = "Bits Per Sample:", .widget = PageControl::List, .rightColumn = true},
};
}  // namespace

const WriterClass WAVwriter::Class = {
    .name = "WAVwriter", .extension = "wav", .filter = "WAV files (*.wav)|*.wav",
    .boxText = "WAV - Microsoft WAV PCM Encoder", .shortName = "WAV", .cliSection = "WAV",
    .Create = &WAVwriter::Create, .shapePcm = ShapeWav, .options = WavOptions};

}  // namespace quavrel
