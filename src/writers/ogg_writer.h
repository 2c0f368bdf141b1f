// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OGGwriter: quality-driven Ogg Vorbis from 32-bit float PCM. The encoder hands back
// finished Ogg pages; the writer owns the file and stores them.
#include <vector>

#include "platform/vorbis/vorbis_encoder.h"
#include "writers/output_file.h"
#include "writers/writer.h"

namespace quavrel {

// `oggquality` is a slider step 0..10; the encoder takes a tenth of it (clamped).
float OggQuality(int oggquality);

class OGGwriter final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    OGGwriter(const std::string& fileName, int channels, int sampleRate, float quality, MessageSink* messages);
    ~OGGwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return file_.errorText(); }

private:
    bool StorePending();

    std::string fileName_;
    OutputFile file_;
    MessageSink* messages_;
    std::size_t channels_;
    VorbisEncoder encoder_;
    std::vector<std::uint8_t> pending_;  // Ogg bytes of the last call, reused per block
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace quavrel
