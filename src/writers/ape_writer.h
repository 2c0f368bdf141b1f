// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// APEwriter: Monkey's Audio output through our own compressor, which creates, writes and
// closes the file itself; the writer passes the PCM format, the level and the blocks.
// A compressor that cannot start fails Create; a failed add-data or finish fails Write or
// Finish, so the file is never reported as done while broken.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ape/ape_compress.h"
#include "writers/writer.h"

namespace quavrel {

class APEwriter final : public Twriter {
public:
    // Throws WriterError (with the compressor's reason) when no compressor can be started.
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    APEwriter(const std::string& fileName, const WAVEFORMATEX& format, int level);
    ~APEwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return errorText_; }

    // The level handed to the compressor for an `apecompression` setting (1..5 -> 1000..5000;
    // a stored value outside the slider is clamped to it).
    static int LevelFor(int apecompression);

private:
    std::string fileName_;
    std::unique_ptr<ape::APECompress> compressor_;  // null once finished
    int lastResult_ = ape::apeSuccess;
    std::int64_t maxAudioBytes_ = ape::MaxAudioBytesUnknown;
    WAVEFORMATEX format_;  // the compressor reads the record through its address
    bool finished_ = false;
    std::string errorText_;
};

}  // namespace quavrel
