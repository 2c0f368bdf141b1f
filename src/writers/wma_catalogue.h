// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The WMA codec catalogue: asks the WMA layer which codecs and formats exist, keeps the
// codec list and the format list the settings dialog shows, and fills its format table
// (WMAFormats), which the batch hands on to the WMA writer.
// Main thread only; built once at start-up. Needs no user interface: the GUI and the
// command-line converter both use it as it is.
#include <string>
#include <vector>

#include "platform/wma/wma_layer.h"
#include "settings/store/config.h"
#include "writers/message_sink.h"
#include "writers/wma_formats.h"

namespace quavrel {

class WMACatalogue {
public:
    // The catalogue of the linked FFmpeg encoders.
    WMACatalogue();
    // The catalogue of another layer (tests use a fake one).
    explicit WMACatalogue(wma::Layer& layer);

    // Whether the WMA encoders are present in the linked libraries.
    static bool Bind();
    // Start-up: lists the codecs, clamps cfg.wmacodec and cfg.wmaformat to the lists,
    // and lists the formats of the chosen codec. Throws when the layer fails to answer.
    void configwma(TConfig& cfg);
    // Lists the formats of one codec (fills WMAFormats and the format list). Entries of
    // WMAFormats past the listed formats are cleared, so a stale `wmaformat` finds an
    // all-zero entry instead of another codec's format.
    void configwma3(int codecIndex);

    // What start-up does: when the layer is there, configwma, with any error shown as
    // EnumerationErrorText (caption "Error"); otherwise RuntimeMissingText (caption
    // "Information"). `messages` may be null. Answers whether the lists were built.
    bool StartUp(TConfig& cfg, MessageSink* messages);
    static constexpr const char* RuntimeMissingText = "Windows Media Format Runtime not installed!";
    static constexpr const char* EnumerationErrorText = "WMA Codecs Enumeration Error";

    // Why `codec` and `format` name no listed codec or no listed format of it; empty when
    // they do. The format list must be that of `codec` (configwma3), else the format is
    // judged by the codec list alone. "WMA format 500 of codec 0 (Windows Media Audio 1)
    // cannot be used: its formats are numbered 0 to 105."
    std::string ChoiceProblem(int codec, int format) const;
    // The codec whose formats the format list holds; -1 when none.
    int listedCodec() const { return listedCodec_; }

    const std::vector<std::string>& WMACodecList() const { return codecs_; }
    const std::vector<std::string>& WMAFormatList() const { return formats_; }
    int selectedCodec() const { return selectedCodec_; }    // -1 when the list is empty
    int selectedFormat() const { return selectedFormat_; }  // -1 when the list is empty
    // The listed formats of the chosen codec, indexed by `wmaformat`; all zero past them.
    const WMAFormatTable& WMAFormats() const { return wmaFormats_; }

private:
    // Appends the formats of the enumeration mode now set on `info` that pass the filter.
    void configwma2(wma::CodecInfo& info, int codecIndex, int vbr, int& count);
    void ClearFormats();

    wma::Layer& layer_;
    std::vector<std::string> codecs_;
    std::vector<std::string> formats_;
    int selectedCodec_ = -1;
    int selectedFormat_ = -1;
    int listedCodec_ = -1;
    WMAFormatTable wmaFormats_{};
};

}  // namespace quavrel
