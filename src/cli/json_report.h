// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --report FILE: one JSON object per line and per file, written as each file ends.
#include <string>

#include "cli/file_result.h"

namespace quavrel::cli {

// `text` as a JSON string literal. Paths are bytes on Linux: bytes that are not UTF-8
// become U+FFFD so that the line stays valid JSON (JsonLine adds the real bytes).
std::string JsonString(const std::string& text);

// {"source":...,"output":...,"status":...,"seconds":...,"error":...}, then "warning" when
// there is one, "soundfont" and "soundfont_name" (the run's font) for a rendered file,
// "manifest" for a file with stems, and "source_bytes"/"output_bytes" (base64 of the real bytes) for a name
// that is not UTF-8.
std::string JsonLine(const FileResult& result);

// Every write is checked: the first failure is kept with its cause.
class JsonReport {
public:
    JsonReport() = default;
    ~JsonReport();
    JsonReport(const JsonReport&) = delete;
    JsonReport& operator=(const JsonReport&) = delete;

    // False when the file cannot be created (error() says why).
    bool open(const std::string& path);
    void write(const FileResult& result);
    // Closes the file; false when any write or the close failed.
    bool close();
    bool isOpen() const { return fd_ >= 0; }
    // Why the report is incomplete ("No space left on device"); empty when it is not.
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void fail(int error);

    std::string path_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace quavrel::cli
