// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/ape_compress.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/ape/ape_format.h"
#include "platform/ape/frame_encoder.h"

namespace quavrel::ape {

namespace {
void Put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Without an announced length, room for about five minutes of seek entries is kept; any
// other count is settled in Finish by moving the audio once.
constexpr std::uint64_t UnannouncedSeconds = 300;
constexpr std::uint64_t MaxReservedSeekEntries = 65536;
constexpr std::uint64_t MaxFileOffset = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t MoveChunkBytes = 1 << 20;
}  // namespace

int GetInterfaceCompatibility(int version) { return version == InterfaceVersion ? 0 : -1; }

APECompress::APECompress() = default;
APECompress::~APECompress() = default;

int APECompress::Fail(int code, std::string text) {
    error_ = std::move(text);
    // A file that could not be written stays broken; a refused call leaves everything as it was.
    if ((code == apeErrorWrite || code == apeErrorTooLarge) && state_ == State::Started) {
        state_ = State::Failed;
        failure_ = code;
    }
    return code;
}

std::int64_t APECompress::AudioStart(std::uint32_t seekEntries) const {
    return std::int64_t{DescriptorBytes} + HeaderBytes + 4 * std::int64_t{seekEntries} +
           static_cast<std::int64_t>(headerData_.size());
}

int APECompress::Start(const std::string& outputPath, const WAVEFORMATEX* format, std::int64_t maxAudioBytes,
                       int level, const void* headerData, std::int64_t headerBytes) {
    if (state_ != State::Idle) return Fail(apeErrorCallOrder, "The compressor was already started");
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->wBitsPerSample != 16 ||
        (format->nChannels != 1 && format->nChannels != 2) || format->nBlockAlign != format->nChannels * 2 ||
        format->nSamplesPerSec == 0)
        return Fail(apeErrorUnsupportedFormat, "APE output needs 16-bit integer PCM with one or two channels");
    if (!IsValidLevel(level))
        return Fail(apeErrorInvalidLevel, "Unknown APE compression level " + std::to_string(level));
    if (headerBytes < CreateWavHeaderOnDecompression || (headerBytes > 0 && !headerData) ||
        headerBytes > std::int64_t{1} << 24)
        return Fail(apeErrorInvalidArgument, "Invalid WAV header data");

    level_ = level;
    channels_ = format->nChannels;
    sampleRate_ = format->nSamplesPerSec;
    blockAlign_ = format->nBlockAlign;
    blocksPerFrame_ = requestedBlocksPerFrame_ > 0 ? std::min(requestedBlocksPerFrame_, BlocksPerFrame(level))
                                                   : BlocksPerFrame(level);
    createWavHeader_ = headerBytes == CreateWavHeaderOnDecompression;
    if (headerBytes > 0) {
        const auto* h = static_cast<const std::uint8_t*>(headerData);
        headerData_.assign(h, h + headerBytes);
    }

    const std::uint64_t frameBytes = std::uint64_t{blocksPerFrame_} * blockAlign_;
    const std::uint64_t expectedBytes = maxAudioBytes >= 0 ? static_cast<std::uint64_t>(maxAudioBytes)
                                                           : UnannouncedSeconds * sampleRate_ * blockAlign_;
    reservedSeekEntries_ = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>((expectedBytes + frameBytes - 1) / frameBytes, 1, MaxReservedSeekEntries));

    if (!file_.Create(outputPath)) return Fail(apeErrorCreateFile, file_.ErrorText());
    // Descriptor, header and seek table are written in Finish; the stored WAV header now.
    const std::int64_t audioStart = AudioStart(reservedSeekEntries_);
    if (!headerData_.empty() &&
        !file_.WriteAt(audioStart - static_cast<std::int64_t>(headerData_.size()), headerData_.data(),
                       headerData_.size()))
        return Fail(apeErrorWrite, file_.ErrorText());

    md5_.Reset();
    md5_.Update(headerData_.data(), headerData_.size());
    encoder_ = std::make_unique<FrameEncoder>(channels_, level_);
    pending_.clear();
    pending_.reserve(static_cast<std::size_t>(frameBytes));
    state_ = State::Started;
    return apeSuccess;
}

int APECompress::EncodeFrame(const std::uint8_t* pcm, std::uint32_t blocks) {
    const std::uint64_t offset = frameDataBytes_;
    // Every frame start must fit the seek table's 32-bit entries, whatever its final size.
    if (static_cast<std::uint64_t>(AudioStart(static_cast<std::uint32_t>(frameOffsets_.size() + 1))) + offset >
        MaxFileOffset)
        return Fail(apeErrorTooLarge, "The APE file would exceed 4 GiB");
    frameBytes_.clear();
    encoder_->Encode(pcm, blocks, frameBytes_);
    if (!file_.WriteAt(AudioStart(reservedSeekEntries_) + static_cast<std::int64_t>(offset), frameBytes_.data(),
                       frameBytes_.size()))
        return Fail(apeErrorWrite, file_.ErrorText());
    md5_.Update(frameBytes_.data(), frameBytes_.size());
    frameOffsets_.push_back(offset);
    frameDataBytes_ += frameBytes_.size();
    lastFrameBlocks_ = blocks;
    return apeSuccess;
}

int APECompress::AddData(const std::uint8_t* data, std::size_t bytes) {
    if (state_ == State::Failed) return failure_;
    if (state_ != State::Started) return Fail(apeErrorCallOrder, "The compressor is not ready for data");
    if (bytes > 0 && !data) return Fail(apeErrorInvalidArgument, "No data");
    const std::size_t frameBytes = std::size_t{blocksPerFrame_} * blockAlign_;
    while (bytes > 0) {
        if (pending_.empty() && bytes >= frameBytes) {
            // Whole frames straight from the caller's block.
            if (const int rc = EncodeFrame(data, blocksPerFrame_); rc != apeSuccess) return rc;
            data += frameBytes;
            bytes -= frameBytes;
            continue;
        }
        const std::size_t take = std::min(bytes, frameBytes - pending_.size());
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        bytes -= take;
        if (pending_.size() == frameBytes) {
            if (const int rc = EncodeFrame(pending_.data(), blocksPerFrame_); rc != apeSuccess) return rc;
            pending_.clear();
        }
    }
    return apeSuccess;
}

int APECompress::MoveAudio(std::int64_t from, std::int64_t to, std::int64_t bytes) {
    if (from == to || bytes == 0) return apeSuccess;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int64_t>(bytes, MoveChunkBytes)));
    // Copy in the direction that never overwrites bytes not yet moved.
    const bool forward = to < from;
    for (std::int64_t done = 0; done < bytes;) {
        const std::int64_t n = std::min<std::int64_t>(bytes - done, static_cast<std::int64_t>(chunk.size()));
        const std::int64_t at = forward ? done : bytes - done - n;
        if (!file_.ReadAt(from + at, chunk.data(), static_cast<std::size_t>(n)) ||
            !file_.WriteAt(to + at, chunk.data(), static_cast<std::size_t>(n)))
            return Fail(apeErrorWrite, file_.ErrorText());
        done += n;
    }
    return apeSuccess;
}

int APECompress::Finish(const void* terminatingData, std::int64_t terminatingBytes,
                        std::int64_t wavTerminatingBytes) {
    if (state_ == State::Failed) return failure_;
    if (state_ != State::Started) return Fail(apeErrorCallOrder, "The compressor is not ready to finish");
    if (terminatingBytes < 0 || wavTerminatingBytes < 0 || wavTerminatingBytes > terminatingBytes ||
        (terminatingBytes > 0 && !terminatingData) || terminatingBytes > std::int64_t{1} << 24)
        return Fail(apeErrorInvalidArgument, "Invalid terminating data");

    if (pending_.size() % blockAlign_ != 0)
        return Fail(apeErrorPartialBlock, "The audio data ends inside a sample block");
    if (!pending_.empty()) {
        if (const int rc = EncodeFrame(pending_.data(), static_cast<std::uint32_t>(pending_.size() / blockAlign_));
            rc != apeSuccess)
            return rc;
        pending_.clear();
    }
    if (frameOffsets_.empty())
        return Fail(apeErrorNoAudio, "There is no audio to compress: an APE file needs at least one sample");

    const auto totalFrames = static_cast<std::uint32_t>(frameOffsets_.size());
    if (static_cast<std::uint64_t>(AudioStart(totalFrames)) + frameOffsets_.back() > MaxFileOffset)
        return Fail(apeErrorTooLarge, "The APE file would exceed 4 GiB");
    // Settle the seek table at its exact size: move the stored header and the frames.
    const std::int64_t headerDataBytes = static_cast<std::int64_t>(headerData_.size());
    const std::int64_t oldStart = AudioStart(reservedSeekEntries_) - headerDataBytes;
    const std::int64_t newStart = AudioStart(totalFrames) - headerDataBytes;
    const std::int64_t audioBytes = headerDataBytes + static_cast<std::int64_t>(frameDataBytes_);
    if (const int rc = MoveAudio(oldStart, newStart, audioBytes); rc != apeSuccess) return rc;
    std::int64_t end = newStart + audioBytes;
    if (terminatingBytes > 0 && !file_.WriteAt(end, terminatingData, static_cast<std::size_t>(terminatingBytes)))
        return Fail(apeErrorWrite, file_.ErrorText());
    end += terminatingBytes;
    if (newStart < oldStart && !file_.Truncate(end)) return Fail(apeErrorWrite, file_.ErrorText());
    md5_.Update(terminatingData, static_cast<std::size_t>(wavTerminatingBytes));

    // Header and seek table, then the descriptor whose MD5 covers them after the audio.
    std::vector<std::uint8_t> head(DescriptorBytes + HeaderBytes + 4 * std::size_t{totalFrames});
    std::uint8_t* h = head.data() + DescriptorBytes;
    Put16(h + 0, static_cast<std::uint32_t>(level_));
    Put16(h + 2, createWavHeader_ ? FlagCreateWavHeader : 0);
    Put32(h + 4, blocksPerFrame_);
    Put32(h + 8, lastFrameBlocks_);
    Put32(h + 12, totalFrames);
    Put16(h + 16, 16);
    Put16(h + 18, channels_);
    Put32(h + 20, sampleRate_);
    for (std::uint32_t i = 0; i < totalFrames; ++i)
        Put32(h + HeaderBytes + 4 * i, static_cast<std::uint32_t>(newStart + headerDataBytes + frameOffsets_[i]));
    md5_.Update(h, HeaderBytes + 4 * std::size_t{totalFrames});
    const Md5::Digest digest = md5_.Final();

    std::uint8_t* d = head.data();
    std::memcpy(d, "MAC ", 4);
    Put16(d + 4, FileVersion);
    Put16(d + 6, 0);
    Put32(d + 8, DescriptorBytes);
    Put32(d + 12, HeaderBytes);
    Put32(d + 16, 4 * totalFrames);
    Put32(d + 20, static_cast<std::uint32_t>(headerDataBytes));
    Put32(d + 24, static_cast<std::uint32_t>(frameDataBytes_));
    Put32(d + 28, static_cast<std::uint32_t>(frameDataBytes_ >> 32));
    Put32(d + 32, static_cast<std::uint32_t>(wavTerminatingBytes));
    std::memcpy(d + 36, digest.data(), digest.size());

    if (!file_.WriteAt(0, head.data(), head.size()) || !file_.Close()) return Fail(apeErrorWrite, file_.ErrorText());
    state_ = State::Finished;
    return apeSuccess;
}

}  // namespace quavrel::ape
