// SPDX-License-Identifier: GPL-3.0-or-later
// The production WMA layer over the linked FFmpeg libraries.
#include <vector>

#include "platform/wma/ffmpeg_wma_codecs.h"
#include "platform/wma/ffmpeg_wma_output.h"
#include "platform/wma/wma_layer.h"

namespace quavrel::wma {

namespace {

class FFmpegCodecInfo final : public CodecInfo {
public:
    int CodecCount() override { return FFmpegCodecCount(); }
    std::string CodecName(int codec) override { return FFmpegCodecName(codec); }

    // libavcodec's WMA encoders are constant-bit-rate only: switching the enumeration
    // off always works, switching it on never does.
    bool SetVBREnumeration(int codec, bool enabled) override { return FFmpegCodec(codec) && !enabled; }

    int FormatCount(int codec) override { return static_cast<int>(FFmpegCodecFormats(codec).size()); }

    std::optional<FormatDesc> Format(int codec, int index) override {
        const std::vector<FormatDesc>& formats = FFmpegCodecFormats(codec);
        if (index < 0 || index >= static_cast<int>(formats.size())) return std::nullopt;
        return formats[static_cast<std::size_t>(index)];
    }

    bool SetStreamVBR(StreamProfile&) override { return false; }
};

class FFmpegLayer final : public Layer {
public:
    bool Available() override { return FFmpegCodecCount() > 0 && FFmpegMuxerPresent(); }

    std::unique_ptr<CodecInfo> CreateCodecInfo() override {
        if (!Available()) return nullptr;
        return std::make_unique<FFmpegCodecInfo>();
    }

    std::unique_ptr<Output> CreateWriter() override {
        if (!Available()) return nullptr;
        return FFmpegOutput::Create();
    }
};

}  // namespace

Layer& DefaultLayer() {
    static FFmpegLayer layer;
    return layer;
}

}  // namespace quavrel::wma
