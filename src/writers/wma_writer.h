// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WMAwriter: one WMA audio stream in an ASF file, in the codec, format and bit-rate mode
// of the WMAFormats entry at `wmaformat`. Create builds the stream step by step and
// names each failed step in a message box; Write passes each PCM block on with its
// presentation time in units of 100 ns; Finish (or the destructor) completes the file.
// Lives on the batch thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/wma/wma_layer.h"
#include "writers/writer.h"

namespace quavrel {

class WMAwriter final : public Twriter {
public:
    // The writer over the linked FFmpeg encoders.
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    // Runs the creation steps on `layer`; throws WriterError when a step leaves nothing
    // to go on with (no file is left behind then).
    WMAwriter(wma::Layer& layer, const std::string& path, const WriterEnv& env);
    ~WMAwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }

    // The time the next block will be stamped with, in units of 100 ns.
    double PresentationTime() const { return presentationTime_; }

    static constexpr const char* ErrorCaption = "Error!";
    static constexpr const char* WriteFailedCaption = "WMA Encoder Error";
    static constexpr const char* WriteFailedText = "Can not create WMA writer";

private:
    void Build(wma::Layer& layer, const WriterEnv& env);
    void Show(const char* caption, const std::string& text);

    std::string fileName_;
    MessageSink* messages_ = nullptr;
    std::uint32_t samplesPerSec_ = 0;
    std::uint16_t blockAlign_ = 0;
    std::unique_ptr<wma::Output> output_;
    bool fileCreated_ = false;
    double presentationTime_ = 0.0;
    bool finished_ = false;
    bool result_ = false;
};

}  // namespace quavrel
