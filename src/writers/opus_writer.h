// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OPUSwriter: Ogg Opus (.opus) from 32-bit float PCM at 48 kHz, at the bit rate and rate
// control of the settings. The encoder hands back finished Ogg pages; the writer owns the
// file and stores them. Lives on the batch thread.
#include <cstdint>
#include <string>

#include "platform/opus/opus_encoder.h"
#include "writers/output_file.h"
#include "writers/writer.h"

namespace quavrel {

// The bit rates the writer takes, in kbit/s; a stored value is clamped to them.
inline constexpr int OpusMinKbps = 32, OpusMaxKbps = 256;
// The one rate Opus codes at: the pipeline resamples every Opus output to it.
inline constexpr int OpusSampleRate = 48000;

// The encoder settings the stored ones stand for (bit rate clamped to 32..256 kbit/s, an
// unknown rate control taken as VBR).
OpusStreamSettings OpusSettingsFor(const TConfig& config, int channels);

class OPUSwriter final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    OPUSwriter(const std::string& fileName, const OpusStreamSettings& settings);
    ~OPUSwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return encoder_.ErrorText(); }

private:
    std::string fileName_;
    OutputFile file_;
    std::size_t frameBytes_;
    OpusStreamEncoder encoder_;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace quavrel
