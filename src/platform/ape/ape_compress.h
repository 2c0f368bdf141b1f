// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Our Monkey's Audio compressor (file version 3990, 16-bit mono or stereo PCM, levels fast
// to insane). It creates, writes and finishes the .ape file itself: Start creates the file,
// AddData takes PCM in blocks of any length and encodes every frame as soon as it is full,
// Finish encodes the last partial frame and completes the seek table, the header and the
// descriptor with its MD5. Destroying an unfinished compressor closes the file as it is
// (the caller deletes it).
//
// Lives on the thread that drives it; nothing is shared.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ape/md5.h"
#include "platform/ape/random_access_file.h"
// The PCM description is the Windows WAVEFORMATEX record the writers share; a plain struct.
#include "platform/audio/pcm_format.h"

namespace quavrel::ape {

class FrameEncoder;

// Results of the compressor's operations; 0 is success. After apeErrorWrite or apeErrorTooLarge
// the compressor only repeats that result; after any other it carries on as before the call.
enum ApeResult : int {
    apeSuccess = 0,
    apeErrorUnsupportedFormat = 1,  // not 16-bit integer PCM with 1 or 2 channels
    apeErrorInvalidLevel = 2,       // not 1000, 2000, 3000, 4000 or 5000
    apeErrorInvalidArgument = 3,
    apeErrorCallOrder = 4,     // AddData/Finish before Start, Start twice, anything after Finish
    apeErrorCreateFile = 5,
    apeErrorWrite = 6,         // the file could not be written (disk full, I/O error)
    apeErrorNoAudio = 7,       // Finish without a single block: no decodable file exists
    apeErrorPartialBlock = 8,  // Finish with data that ends inside a block
    apeErrorTooLarge = 9,      // frame offsets would not fit the 32-bit seek table
};

// The interface version this compressor implements.
inline constexpr int InterfaceVersion = 3990;
// 0 when a caller written for interface `version` can use this compressor.
int GetInterfaceCompatibility(int version);

// Header size meaning "no WAV header stored; build one on decompression".
inline constexpr std::int64_t CreateWavHeaderOnDecompression = -1;
// Maximum audio bytes meaning "length not announced".
inline constexpr std::int64_t MaxAudioBytesUnknown = -1;

class APECompress {
public:
    APECompress();
    ~APECompress();
    APECompress(const APECompress&) = delete;
    APECompress& operator=(const APECompress&) = delete;

    // Creates `outputPath` for PCM described by `format`. `maxAudioBytes` (or -1) only sizes
    // the space first kept for the seek table. `headerData`/`headerBytes`: the WAV header to
    // store, or null and -1 to have one created on decompression.
    int Start(const std::string& outputPath, const WAVEFORMATEX* format, std::int64_t maxAudioBytes, int level,
              const void* headerData, std::int64_t headerBytes);
    // Appends `bytes` of PCM; a block or frame cut at the end waits for the next call.
    int AddData(const std::uint8_t* data, std::size_t bytes);
    // Completes the file. `terminatingData` (may be null with 0 bytes) is stored after the
    // audio; its first `wavTerminatingBytes` bytes are WAV data, the rest (a tag) is not.
    int Finish(const void* terminatingData, std::int64_t terminatingBytes, std::int64_t wavTerminatingBytes);

    // Frames shorter than the level's own length (0 = the level's length); before Start.
    // Seeking gets finer at a small cost in size.
    void SetBlocksPerFrame(std::uint32_t blocks) { requestedBlocksPerFrame_ = blocks; }

    // Why the last failing operation failed, for messages.
    const std::string& ErrorText() const { return error_; }

private:
    int Fail(int code, std::string text);
    int EncodeFrame(const std::uint8_t* pcm, std::uint32_t blocks);
    int MoveAudio(std::int64_t from, std::int64_t to, std::int64_t bytes);
    std::int64_t AudioStart(std::uint32_t seekEntries) const;

    enum class State { Idle, Started, Finished, Failed };
    State state_ = State::Idle;
    int failure_ = apeSuccess;  // the code that put the compressor into State::Failed
    std::string error_;

    RandomAccessFile file_;
    std::unique_ptr<FrameEncoder> encoder_;
    int level_ = 0;
    std::uint16_t channels_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t blockAlign_ = 0;
    std::uint32_t requestedBlocksPerFrame_ = 0;
    std::uint32_t blocksPerFrame_ = 0;

    std::vector<std::uint8_t> headerData_;  // stored WAV header, if any
    bool createWavHeader_ = true;
    std::uint32_t reservedSeekEntries_ = 0;  // seek-table room left before the audio at Start

    std::vector<std::uint8_t> pending_;  // PCM waiting for its frame to fill
    std::vector<std::uint8_t> frameBytes_;
    std::vector<std::uint64_t> frameOffsets_;  // each frame's start, from the first frame
    std::uint64_t frameDataBytes_ = 0;
    std::uint32_t lastFrameBlocks_ = 0;
    Md5 md5_;
};

}  // namespace quavrel::ape
