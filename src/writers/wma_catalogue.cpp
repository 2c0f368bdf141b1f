// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/wma_catalogue.h"

#include <algorithm>
#include <stdexcept>

#include "writers/wma_formats.h"

namespace quavrel {

namespace {

// The formats the render pipeline can feed: up to 96 kHz, 24 bits and two channels,
// and audio-only ones.
bool Listable(const wma::FormatDesc& f) {
    return f.wave.samplesPerSec <= 96000 && f.wave.bitsPerSample <= 24 && f.wave.channels <= 2 &&
           f.description.find("A/V") == std::string::npos;
}

// A stored position clamped into a list of `size` lines; -1 when the list is empty.
int ClampToList(int index, std::size_t size) {
    if (size == 0) return -1;
    return std::clamp(index, 0, static_cast<int>(size) - 1);
}

}  // namespace

WMACatalogue::WMACatalogue() : layer_(wma::DefaultLayer()) {}

WMACatalogue::WMACatalogue(wma::Layer& layer) : layer_(layer) {}

bool WMACatalogue::Bind() { return wma::DefaultLayer().Available(); }

void WMACatalogue::configwma(TConfig& cfg) {
    if (!layer_.Available()) return;
    codecs_.clear();
    selectedCodec_ = -1;
    std::unique_ptr<wma::CodecInfo> info = layer_.CreateCodecInfo();
    if (!info) throw std::runtime_error("The WMA codecs cannot be enumerated");
    const int count = info->CodecCount();
    for (int i = 0; i < count; ++i) codecs_.push_back(info->CodecName(i));

    // A stored codec past the list (the default 20 among them) takes the last one; a
    // negative one the first, so that no table position below 0 is ever chosen.
    cfg.wmacodec = ClampToList(cfg.wmacodec, codecs_.size());
    selectedCodec_ = cfg.wmacodec;
    if (cfg.wmacodec >= 0) configwma3(cfg.wmacodec);
    else ClearFormats();

    cfg.wmaformat = ClampToList(cfg.wmaformat, formats_.size());
    selectedFormat_ = cfg.wmaformat;
}

void WMACatalogue::configwma3(int codecIndex) {
    std::unique_ptr<wma::CodecInfo> info = layer_.CreateCodecInfo();
    if (!info) throw std::runtime_error("The WMA codecs cannot be enumerated");
    ClearFormats();
    int count = 0;
    if (codecIndex >= 0 && codecIndex < info->CodecCount()) {
        listedCodec_ = codecIndex;
        const bool cbrSet = info->SetVBREnumeration(codecIndex, false);
        configwma2(*info, codecIndex, 0, count);
        if (cbrSet && info->SetVBREnumeration(codecIndex, true)) configwma2(*info, codecIndex, 1, count);
    }
    selectedFormat_ = formats_.empty() ? -1 : 0;
}

void WMACatalogue::configwma2(wma::CodecInfo& info, int codecIndex, int vbr, int& count) {
    const int formats = info.FormatCount(codecIndex);
    for (int f = 0; f < formats; ++f) {
        const std::optional<wma::FormatDesc> d = info.Format(codecIndex, f);
        if (!d)
            throw std::runtime_error("WMA format " + std::to_string(f) + " of codec " + std::to_string(codecIndex) +
                                     " cannot be described");
        if (!Listable(*d)) continue;
        // The table has room for WMAFormatCount formats; the list never names more.
        if (count >= WMAFormatCount) return;
        formats_.push_back(d->description);
        TWMAFormat& e = wmaFormats_[static_cast<std::size_t>(count)];
        e.streambitrate = d->bitrate;
        e.samplerate = d->wave.samplesPerSec;
        e.channels = d->wave.channels;
        e.formatindex = f;
        e.codecindex = codecIndex;
        e.vbr = vbr;
        e.bits = d->wave.bitsPerSample == 0 ? 16 : d->wave.bitsPerSample;
        ++count;
    }
}

void WMACatalogue::ClearFormats() {
    formats_.clear();
    listedCodec_ = -1;
    selectedFormat_ = -1;
    wmaFormats_.fill(TWMAFormat{});
}

std::string WMACatalogue::ChoiceProblem(int codec, int format) const {
    if (codecs_.empty()) return "No WMA codec is available: WMA cannot be written.";
    const int lastCodec = static_cast<int>(codecs_.size()) - 1;
    if (codec < 0 || codec > lastCodec)
        return "WMA codec " + std::to_string(codec) + " cannot be used: the WMA codecs are numbered 0 to " +
               std::to_string(lastCodec) + ".";
    if (codec != listedCodec_) return {};
    const std::string which = "codec " + std::to_string(codec) + " (" + codecs_[static_cast<std::size_t>(codec)] + ")";
    if (formats_.empty()) return "WMA " + which + " lists no format: please choose another WMA codec.";
    const int lastFormat = static_cast<int>(formats_.size()) - 1;
    if (format < 0 || format > lastFormat)
        return "WMA format " + std::to_string(format) + " of " + which +
               " cannot be used: its formats are numbered 0 to " + std::to_string(lastFormat) + ".";
    return {};
}

bool WMACatalogue::StartUp(TConfig& cfg, MessageSink* messages) {
    if (!layer_.Available()) {
        if (messages) messages->showMessage("Information", RuntimeMissingText);
        return false;
    }
    try {
        configwma(cfg);
        return true;
    } catch (const std::exception&) {
        if (messages) messages->showMessage("Error", EnumerationErrorText);
        return false;
    }
}

}  // namespace quavrel
