#pragma once
// The outcome of one file as the converter reports it.
#include <string>

namespace quavrel::cli {

struct FileResult {
    std::string source;
    std::string output;
    std::string status;  // "Done!", "Up to date", "Failed!" or "Canceled"
    double seconds = 0.0;
    std::string error;
};

}  // namespace quavrel::cli
