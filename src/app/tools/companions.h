#pragma once
// The Tools menu: programs a Quavrel user wants next to it, each started when installed.
#include <QString>
#include <QUrl>

#include <array>

namespace quavrel {

struct Companion {
    const char* caption;      // the Tools menu entry
    const char* settingsKey;  // where a folder holding the program may be stored (its "path" value)
    const char* program;      // the executable's file name
    const char* page;         // its download page on the maker's site (a path)
};

// In menu order.
inline constexpr std::array<Companion, 6> Companions{{
    {"MIDI Editor (Rosegarden)", "Software\\Tarnwick\\Rosegarden\\Settings", "rosegarden", "/tools/rosegarden/"},
    {"Audio Editor (Audacity)", "Software\\Tarnwick\\Audacity\\Settings", "audacity", "/tools/audacity/"},
    {"Tag Editor (Kid3)", "Software\\Tarnwick\\Kid3\\Settings", "kid3-qt", "/tools/kid3/"},
    {"Music Player (Strawberry)", "Software\\Tarnwick\\Strawberry\\Settings", "strawberry", "/tools/strawberry/"},
    {"Score Editor (MuseScore)", "Software\\Tarnwick\\MuseScore\\Settings", "musescore3", "/tools/musescore/"},
    {"SoundFont Editor (Polyphone)", "Software\\Tarnwick\\Polyphone\\Settings", "polyphone", "/tools/polyphone/"},
}};

// The companion's download page on the maker's site.
QUrl CompanionPage(const Companion& companion);

}  // namespace quavrel
