#pragma once
// The WMA codec catalogue: asks the WMA layer which codecs and formats exist, keeps the
// codec list and the format list the settings dialog shows, and fills WMAFormats.
// Main thread only; built once at start-up.
#include <string>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

class WMACatalogue {
public:
    // Whether the WMA encoders are present in the linked libraries.
    static bool Bind();
    // Start-up: lists the codecs, clamps cfg.wmacodec and cfg.wmaformat to the lists,
    // and lists the formats of the chosen codec.
    void configwma(TConfig& cfg);
    // Lists the formats of one codec (fills WMAFormats and the format list).
    void configwma3(int codecIndex);

    const std::vector<std::string>& WMACodecList() const { return codecs_; }
    const std::vector<std::string>& WMAFormatList() const { return formats_; }
    int selectedCodec() const { return selectedCodec_; }    // -1 when the list is empty
    int selectedFormat() const { return selectedFormat_; }  // -1 when the list is empty

private:
    std::vector<std::string> codecs_;
    std::vector<std::string> formats_;
    int selectedCodec_ = -1;
    int selectedFormat_ = -1;
};

}  // namespace quavrel
