// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// M4Awriter: AAC-LC in an .m4a file from 32-bit float PCM, at the bit rate of the settings
// and the rate and channels of the PCM it is given. The encoder delay and the padding of the
// last frame are in the edit list and in iTunes' iTunSMPB note. Lives on the batch thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/aac/m4a_output.h"
#include "writers/writer.h"

namespace quavrel {

// The bit rates the writer takes, in kbit/s; a stored value is clamped to them.
inline constexpr int M4AMinKbps = 64, M4AMaxKbps = 320;

// The stored bit rate in kbit/s, clamped to 64..320.
int M4ABitrateKbps(const TConfig& config);

class M4Awriter final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    M4Awriter(std::string fileName, std::unique_ptr<aac::M4AOutput> output, std::size_t frameBytes);
    ~M4Awriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return error_; }

private:
    std::string fileName_;
    std::unique_ptr<aac::M4AOutput> output_;
    std::size_t frameBytes_;
    std::string error_;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace quavrel
