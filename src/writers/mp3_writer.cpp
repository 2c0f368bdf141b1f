// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "writers/mp3_info_frame.h"

namespace quavrel {

static_assert(std::endian::native == std::endian::little, "PCM blocks are little-endian");

namespace {
// LAME's bound for one call's output: 1.25 bytes per sample plus 7200.
std::size_t OutputBound(std::size_t frames) { return frames + frames / 4 + 7200; }

std::string Mp3SettingsProblem(const TConfig& config, int rate) { return Mp3RateProblem(rate, Mp3BitRateOf(config)); }
}  // namespace

int Mp3BitRateOf(const TConfig& config) {
    constexpr int last = static_cast<int>(std::size(Mp3BitRateList)) - 1;
    return Mp3BitRateList[std::clamp(config.mp3bitrate, 0, last)];
}

std::string Mp3RateProblem(int rate, int kbps) {
    const Mp3BitRateRange range = Mp3BitRatesAt(rate);
    if (kbps >= range.lowest && kbps <= range.highest) return {};
    return "MP3 at " + std::to_string(rate) + " Hz takes " + std::to_string(range.lowest) + " to " +
           std::to_string(range.highest) + " kbit/s: " + std::to_string(kbps) +
           " kbit/s cannot be written at that samplerate. Please choose another bitrate or samplerate.";
}

Mp3EncoderSettings MakeMp3Settings(const TConfig& config, const WAVEFORMATEX& format) {
    Mp3EncoderSettings s;
    s.sampleRate = static_cast<int>(format.nSamplesPerSec);
    s.channels = format.nChannels;
    s.channelMode = format.nChannels == 1 ? 3 : config.mp3mode == 2 ? 1 : config.mp3mode == 3 ? 2 : 0;
    s.bitRate = Mp3BitRateOf(config);
    s.maxBitRate = Mp3BitRatesAt(s.sampleRate).highest;
    s.mpegVersion = format.nSamplesPerSec >= 16000 ? 1 : 0;
    s.vbr = config.mp3vbr;
    s.vbrQuality = 4;
    s.privateBit = config.mp3private;
    s.crc = config.mp3crc;
    s.copyright = config.mp3copyright;
    s.original = config.mp3original;
    return s;
}

void MP3writer::LameCloser::operator()(lame_global_struct* lame) const { lame_close(lame); }

std::unique_ptr<Twriter> MP3writer::Create(const std::string& path, const WriterEnv& env) {
    if (env.format.wFormatTag != WAVE_FORMAT_PCM || env.format.wBitsPerSample != 16)
        throw WriterError("MP3 output takes 16-bit integer PCM");
    const int rate = static_cast<int>(env.format.nSamplesPerSec);
    if (std::string problem = Mp3RateProblem(rate, Mp3BitRateOf(env.config)); !problem.empty())
        throw WriterError(problem);
    return std::make_unique<MP3writer>(ReplaceExtension(path, "mp3"), MakeMp3Settings(env.config, env.format),
                                       env.messages);
}

MP3writer::MP3writer(const std::string& fileName, const Mp3EncoderSettings& s, MessageSink* messages)
    : fileName_(fileName), file_(fileName), messages_(messages), channels_(std::max(s.channels, 1)),
      sampleRate_(s.sampleRate), lame_(lame_init()) {
    lame_global_flags* lame = lame_.get();
    // LAME takes one or two channels; anything else it refuses here.
    bool ok = lame != nullptr && lame_set_num_channels(lame, channels_) == 0;
    if (ok) {
        lame_set_in_samplerate(lame, s.sampleRate);
        // The file has the rate asked for; Create refused bit rates that rate cannot take.
        lame_set_out_samplerate(lame, s.sampleRate);
        lame_set_mode(lame, static_cast<MPEG_mode>(std::clamp(s.channelMode, 0, 3)));
        lame_set_copyright(lame, s.copyright ? 1 : 0);
        lame_set_original(lame, s.original ? 1 : 0);  // LAME would set it by default
        lame_set_extension(lame, s.privateBit ? 1 : 0);
        lame_set_error_protection(lame, s.crc ? 1 : 0);
        lame_set_emphasis(lame, 0);
        // LAME keeps the first frame for the Info frame where one frame can hold it; for
        // smaller frames this writer keeps room for its own (see mp3_info_frame.h).
        ownInfoFrame_ = !s.vbr && !LameInfoFrameFits(s.sampleRate, s.bitRate, s.channelMode == 3 ? 1 : 2);
        lame_set_bWriteVbrTag(lame, ownInfoFrame_ ? 0 : 1);
        lame_set_write_id3tag_automatic(lame, 0);
        if (s.vbr) {
            lame_set_VBR(lame, vbr_default);
            lame_set_VBR_q(lame, s.vbrQuality);
            lame_set_VBR_min_bitrate_kbps(lame, s.bitRate);
            lame_set_VBR_max_bitrate_kbps(lame, s.maxBitRate);
        } else {
            lame_set_VBR(lame, vbr_off);
            lame_set_brate(lame, s.bitRate);
        }
        ok = lame_init_params(lame) >= 0;
    }
    if (!ok) {
        // The file stays empty; every later Write fails without touching the encoder.
        lame_.reset();
        failed_ = true;
        Show("Error opening encoding stream");
        return;
    }
    output_.resize(std::max<std::size_t>(10u * static_cast<std::size_t>(s.sampleRate), OutputBound(0)));
    if (ownInfoFrame_) {
        const std::vector<std::uint8_t> room(Mp3InfoFrameSize(s.sampleRate), 0);
        if (!file_.write(room.data(), room.size())) {
            Fail("Data write error!");
            return;
        }
    }
    open_ = true;
}

MP3writer::~MP3writer() { Finish(); }

void MP3writer::Show(const char* text) const {
    if (messages_) messages_->showMessage(Caption, text);
}

// Releases the file, the output buffer and the encoder, in that order.
void MP3writer::Close() {
    open_ = false;
    file_.close();
    output_ = {};
    lame_.reset();
}

bool MP3writer::Fail(const char* message) {
    Close();
    failed_ = true;
    if (message) Show(message);
    return false;
}

bool MP3writer::Store(std::size_t bytes) {
    // The first bytes LAME hands back are the first frame's header (it writes no tag).
    for (std::size_t i = 0; headerBytes_ < firstHeader_.size() && i < bytes; ++i)
        firstHeader_[headerBytes_++] = output_[i];
    if (!file_.write(output_.data(), bytes)) return Fail("Data write error!");
    return true;
}

bool MP3writer::Write(const std::uint8_t* buffer, std::size_t count) {
    if (!open_) return false;
    // Whole 16-bit values only; an odd trailing byte is ignored.
    const std::size_t frames = count / 2 / static_cast<std::size_t>(channels_);
    if (frames == 0) return true;
    const auto* pcm = reinterpret_cast<const short*>(buffer);
    if (reinterpret_cast<std::uintptr_t>(buffer) % alignof(short) != 0) {
        aligned_.resize(frames * static_cast<std::size_t>(channels_));
        std::memcpy(aligned_.data(), buffer, aligned_.size() * sizeof(short));
        pcm = aligned_.data();
    }
    if (output_.size() < OutputBound(frames)) output_.resize(OutputBound(frames));
    const int n = channels_ == 1
        ? lame_encode_buffer(lame_.get(), pcm, pcm, static_cast<int>(frames), output_.data(),
                             static_cast<int>(output_.size()))
        : lame_encode_buffer_interleaved(lame_.get(), const_cast<short*>(pcm), static_cast<int>(frames),
                                         output_.data(), static_cast<int>(output_.size()));
    if (n < 0) return Fail(nullptr);
    return Store(static_cast<std::size_t>(n));
}

// Overwrites the frame kept at the start with the finished Xing/Info frame: LAME's own,
// or this writer's where LAME's does not fit in one frame.
bool MP3writer::WriteInfoFrame() {
    const std::int64_t end = file_.tell();
    if (ownInfoFrame_) {
        // Nothing encoded: no frame to take the header from, and nothing to describe.
        if (headerBytes_ < firstHeader_.size()) return true;
        Mp3StreamFacts facts;
        facts.firstHeader = firstHeader_;
        facts.audioFrames = static_cast<std::uint32_t>(lame_get_frameNum(lame_.get()));
        facts.streamBytes = static_cast<std::uint32_t>(end);
        facts.encoderDelay = lame_get_encoder_delay(lame_.get());
        facts.padding = lame_get_encoder_padding(lame_.get());
        facts.lowpassHz = lame_get_lowpassfreq(lame_.get());
        facts.kbps = lame_get_brate(lame_.get());
        const std::vector<std::uint8_t> frame = BuildMp3InfoFrame(sampleRate_, facts);
        return file_.seek(0) && file_.write(frame.data(), frame.size()) && file_.seek(end);
    }
    const std::size_t n = lame_get_lametag_frame(lame_.get(), output_.data(), output_.size());
    // Nothing was encoded.
    if (n == 0 || n > output_.size()) return true;
    return file_.seek(0) && file_.write(output_.data(), n) && file_.seek(end);
}

bool MP3writer::Finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (open_) {
        const int n = lame_encode_flush(lame_.get(), output_.data(), static_cast<int>(output_.size()));
        if (n < 0) return Fail(nullptr);
        if (!Store(static_cast<std::size_t>(n))) return false;
        if (!WriteInfoFrame()) return Fail("Data write error!");
        // Data still in the stream's buffer can fail here, on a full disk for instance.
        if (!file_.close()) return Fail("Data write error!");
    }
    Close();
    return !failed_;
}

namespace {
Choices Mp3Modes(const TConfig&) {
    static const std::vector<ChoiceEntry> list = {{"same", "Same As Original", 0, {}},
                                                  {"stereo", "Stereo", 0, {}},
                                                  {"joint", "Joint Stereo", 0, {}},
                                                  {"dual", "Dual Channel", 0, {}},
                                                  {"mono", "Mono", 0, {}}};
    return list;
}

Choices Mp3Bitrates(const TConfig&) {
    static const std::vector<ChoiceEntry> list = [] {
        std::vector<ChoiceEntry> entries;
        for (const int kbps : Mp3BitRateList) entries.push_back({std::to_string(kbps), std::to_string(kbps), kbps, {}});
        return entries;
    }();
    return list;
}

void ShapeMp3(const TConfig& c, WMAFormatList, PcmShape& pcm) {
    if (c.mp3srate != 0) pcm.rate = ValueAt(RatesUpTo48000(), c.mp3srate);
    if (c.mp3mode == 4) pcm.channels = 1;
    else if (c.mp3mode >= 1 && c.mp3mode <= 3) pcm.channels = 2;
    pcm.bits = 16;
}

FormatOption HeaderBit(const char* key, bool TConfig::*field, const char* caption) {
    return {.key = key, .kind = OptionKind::Flag, .flag = field, .control = key, .caption = caption,
            .widget = PageControl::Check, .rightColumn = true};
}

const FormatOption Mp3Options[] = {
    RateOption("mp3srate", &TConfig::mp3srate, AnyRatesUpTo48000, "mp3-rate", "mp3srate"),
    ModeOption("mp3mode", &TConfig::mp3mode, "mp3-mode", "mp3mode", Mp3Modes, "{|}", QT_TRANSLATE_NOOP("FormatOptions", "Mode: ")),
    {.key = "mp3bitrate", .kind = OptionKind::Choice, .number = &TConfig::mp3bitrate, .entries = Mp3Bitrates,
     .cliName = "mp3-bitrate", .valueName = "KBPS", .help = "bitrate: {, }", .control = "mp3bitrate",
     .caption = QT_TRANSLATE_NOOP("FormatOptions", "Bitrate:"), .widget = PageControl::List, .unit = " kbit/s"},
    HeaderBit("mp3private", &TConfig::mp3private, QT_TRANSLATE_NOOP("FormatOptions", "Private")),
    HeaderBit("mp3original", &TConfig::mp3original, QT_TRANSLATE_NOOP("FormatOptions", "Original")),
    HeaderBit("mp3copyright", &TConfig::mp3copyright, QT_TRANSLATE_NOOP("FormatOptions", "Copyright")),
    HeaderBit("mp3crc", &TConfig::mp3crc, QT_TRANSLATE_NOOP("FormatOptions", "CRC")),
    {.key = "mp3vbr", .kind = OptionKind::Flag, .flag = &TConfig::mp3vbr, .cliName = "mp3-vbr",
     .help = "variable bitrate, the bitrate above as its minimum", .offName = "mp3-cbr", .offHelp = "constant bitrate",
     .control = "mp3vbr", .caption = QT_TRANSLATE_NOOP("FormatOptions", "Enable VBR"), .widget = PageControl::Check, .rightColumn = true},
};
}  // namespace

const WriterClass MP3writer::Class = {
    .name = "MP3writer", .extension = "mp3", .filter = "MP3 files (*.mp3)|*.mp3",
    .boxText = QT_TRANSLATE_NOOP("FormatEntries", "MP3 - Lame MP3 Encoder"), .shortName = "MP3", .cliSection = "MP3",
    .Create = &MP3writer::Create, .shapePcm = ShapeMp3, .costlyEncoder = AlwaysCostly, .lossy = true, .settingsProblem = Mp3SettingsProblem, .options = Mp3Options};

}  // namespace quavrel
