#pragma once
// getbasepath: the longest leading folder, ending in "/", that every listed path shares.
#include <string>
#include <vector>

namespace quavrel {

std::string getbasepath(const std::vector<std::string>& paths);

}  // namespace quavrel
