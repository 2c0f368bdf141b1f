// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/fonts/soundfont_identity.h"

#include <filesystem>

#include "platform/synth/sf2_info.h"

namespace quavrel {

SoundFontIdentity IdentifySoundFont(const std::string& path) {
    SoundFontIdentity font;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    font.path = error ? path : resolved.string();
    font.name = ReadSoundFontInfo(font.path).name;
    return font;
}

std::string SoundFontLine(const SoundFontIdentity& font, const std::string& givenPath,
                          std::string (*shown)(const std::string&)) {
    const auto show = [shown](const std::string& text) { return shown ? shown(text) : text; };
    std::string line = "SoundFont: " + show(font.path);
    if (!font.name.empty()) line += " (\"" + show(font.name) + "\")";
    if (givenPath != font.path) line += " via " + show(givenPath);
    return line;
}

}  // namespace quavrel
