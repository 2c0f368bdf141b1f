// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// AMRwriter: 20 ms speech frames in the AMR storage format, narrow-band (AMR-NB, 8000 Hz,
// "#!AMR\n") or wide-band (AMR-WB, 16000 Hz, "#!AMR-WB\n"). Blocks of any length are cut
// into whole frames; the partial frame left at the end is filled with silence.
#include <array>

#include "platform/amr/amr_encoder.h"
#include "writers/output_file.h"
#include "writers/writer.h"

namespace quavrel {

// The `amrbitrate` lists in bit/s, by band; the settings show them in this order.
inline constexpr int AmrNbBitRateList[] = {12200, 10200, 7950, 7400, 6700, 5900, 5150, 4750};
inline constexpr int AmrWbBitRateList[] = {23850, 23050, 19850, 18250, 15850, 14250, 12650, 8850, 6600};

// The `amrsamplerate` list (16000, 8000) and the `amrbitrate` list of the band it chose.
Choices AmrRates(const TConfig& config);
Choices AmrBitrates(const TConfig& config);

// The band's bit rate at `amrbitrate`, clamped to the band's list (an index may come from
// the other band's longer list).
int AmrBitRate(bool wideBand, int amrbitrate);

class AMRwriter final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    AMRwriter(const std::string& fileName, bool wideBand, int bitRate);
    ~AMRwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return file_.errorText(); }

private:
    bool EncodeFrame();

    std::string fileName_;
    OutputFile file_;
    std::unique_ptr<AmrEncoder> encoder_;
    std::size_t frameBytes_;  // 320 (narrow-band) or 640 (wide-band)
    std::size_t waiting_ = 0; // bytes of the next frame already in frame_
    std::array<std::int16_t, 320> frame_{};
    std::array<std::uint8_t, AmrEncoder::MaxFrameBytes> encoded_{};
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace quavrel
