// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MP3writer: MPEG Layer III through libmp3lame, at the rate of the PCM it is given. The
// writer owns the file and stores every byte the encoder hands back; the first frame is a
// Xing/Info frame (length, seek table, encoder delay and padding), filled in when the
// stream is finished, so that players know the true length and decoders give back exactly
// the samples encoded: LAME's own, or this writer's where LAME's does not fit one frame. Tags are added by the tagging step.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "writers/output_file.h"
#include "writers/writer.h"

struct lame_global_struct;

namespace quavrel {

// The `mp3bitrate` list in kbit/s; index 5 (128) is the default.
inline constexpr int Mp3BitRateList[] = {320, 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 16};

// What the settings make of the encoder's configuration.
struct Mp3EncoderSettings {
    int sampleRate = 0;       // input and output rate in Hz
    int channels = 2;         // input channels
    int channelMode = 0;      // LAME's MPEG_mode: 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int bitRate = 128;        // constant rate, or the minimum when VBR is on (kbit/s)
    int maxBitRate = 320;     // VBR maximum (kbit/s): the highest the rate's MPEG version has
    // 1 (MPEG-1) from 16000 Hz up, else 0 (MPEG-2). Kept with the record for reference:
    // LAME derives the stream's MPEG version from the output rate it picks.
    int mpegVersion = 1;
    bool vbr = false;
    int vbrQuality = 4;       // 0 best .. 9
    // The header bits of every frame: `mp3private`, `mp3crc`, `mp3copyright`, `mp3original`.
    bool privateBit = false;
    bool crc = false;
    bool copyright = false;
    bool original = false;
};

// The `mp3bitrate` setting in kbit/s, an index outside the list clamped to it.
int Mp3BitRateOf(const TConfig& config);

// Why an MP3 at `rate` Hz cannot have `kbps` (constant, or the VBR minimum): each MPEG
// version has its own bit rates (MPEG-1 32..320, MPEG-2 8..160, MPEG-2.5 8..64 kbit/s).
// Empty when it can.
std::string Mp3RateProblem(int rate, int kbps);

// One channel encodes as mono; two as the `mp3mode` chosen ("Joint Stereo", "Dual
// Channel"), plain stereo for "Same As Original", "Stereo" and a hand-edited value.
// `mp3bitrate` outside the list is clamped to it.
Mp3EncoderSettings MakeMp3Settings(const TConfig& config, const WAVEFORMATEX& format);

class MP3writer final : public Twriter {
public:
    // This format's row in WriterClasses.
    static const WriterClass Class;
    static std::unique_ptr<Twriter> Create(const std::string& path, const WriterEnv& env);
    MP3writer(const std::string& fileName, const Mp3EncoderSettings& settings, MessageSink* messages);
    ~MP3writer() override;

    bool Write(const std::uint8_t* buffer, std::size_t count) override;
    bool Finish() override;
    std::string GetFileName() const override { return fileName_; }
    std::string ErrorText() const override { return file_.errorText(); }

    static constexpr const char* Caption = "MP3 Encoder Error";

private:
    struct LameCloser {
        void operator()(lame_global_struct* lame) const;
    };

    bool Store(std::size_t bytes);
    bool WriteInfoFrame();
    bool Fail(const char* message);
    void Close();
    void Show(const char* text) const;

    std::string fileName_;
    OutputFile file_;
    MessageSink* messages_;
    int channels_;
    int sampleRate_;
    bool ownInfoFrame_ = false;            // this writer writes the Info frame, not LAME
    std::array<std::uint8_t, 4> firstHeader_{};
    std::size_t headerBytes_ = 0;          // of firstHeader_ seen so far
    std::unique_ptr<lame_global_struct, LameCloser> lame_;
    std::vector<std::uint8_t> output_;
    std::vector<std::int16_t> aligned_;  // used only when a block is not 2-byte aligned
    bool open_ = false;      // the encoder takes blocks
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace quavrel
