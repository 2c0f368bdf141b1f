#pragma once
// --report FILE: one JSON object per line and per file, written as each file ends.
#include <fstream>
#include <string>

#include "cli/file_result.h"

namespace quavrel::cli {

// `text` as a JSON string literal. Paths are bytes on Linux: bytes that are not UTF-8
// become U+FFFD so that the line stays valid JSON.
std::string JsonString(const std::string& text);

// {"source":...,"output":...,"status":...,"seconds":...,"error":...}
std::string JsonLine(const FileResult& result);

class JsonReport {
public:
    // False when the file cannot be created.
    bool open(const std::string& path);
    void write(const FileResult& result);
    bool isOpen() const { return out_.is_open(); }

private:
    std::ofstream out_;
};

}  // namespace quavrel::cli
