#pragma once
// IsMidiFile: the extension rule for paths that come from outside (drops, command line,
// folder scan).
#include <string>

namespace quavrel {

bool IsMidiFile(const std::string& path);

}  // namespace quavrel
