// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file created for reading and writing at explicit offsets, closed when the object goes.
// Every operation reports failure (full disk, I/O error) with the system's reason, so the
// compressor can fail the file instead of leaving a broken one behind silently.
#include <cstddef>
#include <cstdint>
#include <string>

namespace quavrel::ape {

class RandomAccessFile {
public:
    RandomAccessFile() = default;
    ~RandomAccessFile();
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;

    // Creates or truncates `path`. False (with ErrorText) when it cannot.
    bool Create(const std::string& path);
    bool WriteAt(std::int64_t offset, const void* data, std::size_t bytes);
    bool ReadAt(std::int64_t offset, void* data, std::size_t bytes);
    bool Truncate(std::int64_t size);
    // False when closing reports an error (a delayed write failure shows up here).
    bool Close();
    const std::string& ErrorText() const { return error_; }

private:
    bool Fail(const char* what);

    int fd_ = -1;
    std::string path_;
    std::string error_;
};

}  // namespace quavrel::ape
