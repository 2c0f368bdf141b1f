// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output file opened for writing (and reading back) that remembers whether any write, seek or the
// close failed (a full disk shows up at any of them), so a writer can report it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace quavrel {

class OutputFile {
public:
    // Creates or truncates `path`; throws WriterError with the system's reason on failure.
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool write(const void* data, std::size_t bytes);
    // Reads back `bytes` written earlier, at the current position.
    bool read(void* data, std::size_t bytes);
    bool seek(std::int64_t offset);
    std::int64_t tell() const;
    // Flushes and closes; false if anything failed since opening. Safe to call twice.
    bool close();
    bool ok() const { return ok_; }
    // The first failure with its cause ("... failed: No space left on device"); empty when ok.
    std::string errorText() const;
    const std::string& path() const { return path_; }

private:
    bool fail(int error);

    std::string path_;
    std::FILE* file_ = nullptr;
    bool ok_ = true;
    int error_ = 0;
};

}  // namespace quavrel
