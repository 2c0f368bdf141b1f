// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WAVwriter: the PCM unchanged in a RIFF/WAVE file with the plain 16-byte format chunk.
// The 44-byte header is written last, when the file is finished.
//
// RIFF sizes are 32-bit. When the data outgrows them (100 minutes of 96 kHz float stereo)
// the file is finished as RF64 (EBU Tech 3306: "RF64" with a `ds64` chunk holding the
// 64-bit sizes, read by FFmpeg, libsndfile and sox): the data moves 36 bytes on to make
// room for it, once, at the end. Files that fit keep the plain 44-byte header.
#include "writers/output_file.h"
#include "writers/writer.h"

namespace quavrel {

class WAVwriter final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    // The most data a RIFF header describes: 4 GiB - 37 bytes.
    static constexpr std::uint64_t RiffDataLimit = 0xFFFFFFFFull - 36;
    // `riffDataLimit` lets a test reach the RF64 form with a small file.
    WAVwriter(const std::string& fileName, const WAVEFORMATEX& format, std::uint64_t riffDataLimit = RiffDataLimit);
    ~WAVwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return file_.errorText(); }

    static constexpr int HeaderSize = 44;
    // The header for `dataBytes` of PCM in `format`, laid out byte for byte.
    static std::array<std::uint8_t, HeaderSize> MakeHeader(const WAVEFORMATEX& format, std::uint32_t dataBytes);
    // The RF64 header (the 44 bytes plus the 36 of the ds64 chunk) for `dataBytes`.
    static constexpr int Rf64HeaderSize = HeaderSize + 36;
    static std::array<std::uint8_t, Rf64HeaderSize> MakeRf64Header(const WAVEFORMATEX& format, std::uint64_t dataBytes);

private:
    std::string fileName_;
    WAVEFORMATEX format_;
    bool moveDataForRf64();

    std::uint64_t riffDataLimit_;
    std::uint64_t dataBytes_ = 0;
    OutputFile file_;
    bool finished_ = false;
    bool result_ = true;
};

}  // namespace quavrel
