// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Input files (MIDI files, SoundFonts) are opened only when they are regular files: a
// FIFO, socket or device named as an input would block the open or a read for ever. The
// kind is checked before opening, the open is non-blocking (so a FIFO put there
// meanwhile cannot block it either), and the kind is checked again on the descriptor.
// Every error names its cause.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/byte_source.h"

namespace quavrel {

class RegularFile final : public ByteSource {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile() override;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Why it could not be opened: "Permission denied", "it is a FIFO, not a regular file"...
    const std::string& error() const override { return error_; }
    // The size when the file was opened.
    std::uint64_t size() const override { return size_; }
    // Reads `count` bytes at `offset` (pread); false with error() set, also when the file
    // has become shorter since it was opened.
    bool readAt(std::uint64_t offset, void* out, std::size_t count) override;
    // Hands the descriptor to a stdio stream that closes it; null with error() set.
    std::FILE* releaseToStream();

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string error_;
};

// Why `path` is not a regular file that can be opened ("No such file or directory", "it
// is a FIFO, not a regular file"); empty when it is one. Links are followed.
std::string RegularFileProblem(const std::string& path);

}  // namespace quavrel
