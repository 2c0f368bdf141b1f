#include "app/output_base.h"

namespace quavrel {

namespace {

// The path's characters except the last, up to and including the n-th "/".
std::string PathPrefix(const std::string& path, int n) {
    std::string out;
    int seen = 0;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        out += path[i];
        if (path[i] == '/' && ++seen == n) return out;
    }
    return out;
}

}  // namespace

std::string getbasepath(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    const std::string& first = paths.front();
    int separators = 0;
    for (std::size_t i = 0; i + 1 < first.size(); ++i) separators += first[i] == '/';
    std::string base;
    for (int d = 1; d <= separators; ++d) {
        const std::string prefix = PathPrefix(first, d);
        for (const std::string& other : paths) {
            if (PathPrefix(other, d) != prefix) return base;
        }
        base = prefix;
    }
    return base;
}

}  // namespace quavrel
