#pragma once
// WAVwriter: the PCM unchanged in a RIFF/WAVE file with the plain 16-byte format chunk.
// The 44-byte header is written last, when the file is finished.
#include "writers/output_file.h"
#include "writers/writer.h"

namespace quavrel {

class WAVwriter final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    WAVwriter(const std::string& fileName, const WAVEFORMATEX& format);
    ~WAVwriter() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return file_.errorText(); }

    static constexpr int HeaderSize = 44;
    // The header for `dataBytes` of PCM in `format`, laid out byte for byte.
    static std::array<std::uint8_t, HeaderSize> MakeHeader(const WAVEFORMATEX& format, std::uint32_t dataBytes);

private:
    std::string fileName_;
    WAVEFORMATEX format_;
    std::uint32_t dataBytes_ = 0;
    bool tooLarge_ = false;
    OutputFile file_;
    bool finished_ = false;
    bool result_ = true;
};

}  // namespace quavrel
