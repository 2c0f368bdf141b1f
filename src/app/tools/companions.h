// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Tools menu: free programs a Quavrel user may want next to it. They are other projects'
// programs, found as the desktop has them installed; none of them is ours.
#include <array>

namespace quavrel {

struct Companion {
    const char* caption;      // the Tools menu entry
    const char* name;         // the program's own name, for messages
    const char* desktopIds;   // its desktop entries' file names, most common first, ";"-separated
    const char* programs;     // executables looked for on PATH when no entry is found, ";"-separated
    const char* componentId;  // its AppStream component id, for the software centre
    const char* homePage;     // its project's home page, when no software centre is at hand
};

// In menu order.
inline constexpr std::array<Companion, 6> Companions{{
    {"MIDI Editor (Rosegarden)", "Rosegarden", "com.rosegardenmusic.rosegarden.desktop;rosegarden.desktop", "rosegarden",
     "com.rosegardenmusic.rosegarden", "https://www.rosegardenmusic.com/"},
    {"Audio Editor (Audacity)", "Audacity", "audacity.desktop;org.audacityteam.Audacity.desktop", "audacity",
     "org.audacityteam.Audacity", "https://www.audacityteam.org/"},
    {"Tag Editor (Kid3)", "Kid3", "org.kde.kid3-qt.desktop;org.kde.kid3.desktop;kid3-qt.desktop;kid3.desktop",
     "kid3-qt;kid3", "org.kde.kid3", "https://kid3.kde.org/"},
    {"Music Player (Strawberry)", "Strawberry", "org.strawberrymusicplayer.strawberry.desktop", "strawberry",
     "org.strawberrymusicplayer.strawberry", "https://www.strawberrymusicplayer.org/"},
    {"Score Editor (MuseScore)", "MuseScore",
     "org.musescore.MuseScore.desktop;mscore.desktop;musescore.desktop;mscore3.desktop;musescore3.desktop",
     "mscore;musescore;mscore3;musescore3", "org.musescore.MuseScore", "https://musescore.org/"},
    {"SoundFont Editor (Polyphone)", "Polyphone",
     "io.polyphone.polyphone.desktop;com.polyphone_soundfonts.polyphone.desktop;polyphone.desktop", "polyphone",
     "io.polyphone.polyphone", "https://www.polyphone.io/"},
}};

}  // namespace quavrel
