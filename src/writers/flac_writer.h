// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FLACwriter: native FLAC through the libFLAC stream encoder. The writer owns the file and
// lets libFLAC write to it through callbacks, so a failed write or seek (full disk) fails
// the file; the stream header (sample count, MD5) is completed when the file is finished.
#include <FLAC/stream_encoder.h>

#include <memory>
#include <vector>

#include "writers/output_file.h"
#include "writers/writer.h"

namespace quavrel {

// Widens `samples` little-endian signed samples of `bits` (16 or 24) into 32-bit values,
// sign-extended: bytes FF 7F give 32767, 00 80 give -32768.
void WidenSamples(const std::uint8_t* in, std::size_t samples, int bits, std::int32_t* out);

class FLACwriter final : public Twriter {
public:
    // Throws WriterError when the file cannot be created or the encoder refuses the
    // settings (the file is removed again then).
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    FLACwriter(const std::string& fileName, const WAVEFORMATEX& format, int compression, bool subset);
    ~FLACwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return file_.errorText(); }

private:
    struct EncoderDeleter {
        void operator()(FLAC__StreamEncoder* encoder) const;
    };

    std::string fileName_;
    OutputFile file_;
    std::size_t channels_;
    std::size_t blockAlign_;
    int bits_;
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder_;
    std::vector<std::int32_t> widened_;  // grows to the largest block once
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace quavrel
