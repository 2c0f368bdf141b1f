#include "app/midi_paths.h"

#include <algorithm>
#include <cctype>

namespace quavrel {

bool IsMidiFile(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = last.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = last.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return ext == ".mid" || ext == ".midi" || ext == ".kar" || ext == ".rmi" || ext == ".rmid";
}

}  // namespace quavrel
