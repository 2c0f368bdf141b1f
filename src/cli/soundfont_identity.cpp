// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/soundfont_identity.h"

#include <filesystem>

#include "cli/terminal_text.h"
#include "platform/synth/sf2_info.h"

namespace quavrel::cli {

SoundFontIdentity IdentifySoundFont(const std::string& path) {
    SoundFontIdentity font;
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    font.path = error ? path : resolved.string();
    font.name = ReadSoundFontInfo(font.path).name;
    return font;
}

std::string SoundFontLine(const SoundFontIdentity& font, const std::string& givenPath) {
    std::string line = "SoundFont: " + TerminalText(font.path);
    if (!font.name.empty()) line += " (\"" + TerminalText(font.name) + "\")";
    if (givenPath != font.path) line += " via " + TerminalText(givenPath);
    return line;
}

}  // namespace quavrel::cli
