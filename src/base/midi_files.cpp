// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/midi_files.h"

#include <array>
#include <string_view>

namespace quavrel {

namespace {
constexpr std::array<std::string_view, 5> kMidiExtensions = {".mid", ".midi", ".kar", ".rmi", ".rmid"};
}

bool IsMidiFile(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart) return false;
    std::string extension = path.substr(dot);
    // ASCII lower-casing only: the extensions are ASCII, and bytes of other characters stay as
    // they are (no locale may turn them into an ASCII letter).
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::string_view known : kMidiExtensions) {
        if (extension == known) return true;
    }
    return false;
}

}  // namespace quavrel
