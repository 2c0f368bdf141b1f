#include "engine/midi_files.h"

#include <array>
#include <cctype>
#include <string_view>

namespace quavrel {

bool IsMidiFile(const std::string& path) {
    static constexpr std::array<std::string_view, 5> extensions = {".mid", ".midi", ".kar", ".rmi", ".rmid"};
    const auto slash = path.find_last_of('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return false;
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto e : extensions)
        if (ext == e) return true;
    return false;
}

}  // namespace quavrel
