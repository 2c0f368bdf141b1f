// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which SoundFont a batch renders with, as the log and the report name it: the file behind the
// path given (Debian's default-GM.sf2 is a link that another installed package can redirect)
// and the name the font carries inside.
#include <string>

namespace quavrel {

struct SoundFontIdentity {
    std::string path;  // the path with every link resolved; the given path when it cannot be
    std::string name;  // INFO/INAM; empty when the font has none
};

SoundFontIdentity IdentifySoundFont(const std::string& path);

// "SoundFont: /usr/share/sounds/sf2/FluidR3_GM.sf2 ("Fluid R3 GM")" and, for a path that is
// a link, " via <given path>"; `shown` prepares each path or name for where the line goes.
std::string SoundFontLine(const SoundFontIdentity& font, const std::string& givenPath,
                          std::string (*shown)(const std::string&) = nullptr);

}  // namespace quavrel
