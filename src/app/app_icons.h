// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pictures of the toolbar, menus and settings tree: from the desktop's icon theme when
// it has them, otherwise drawn here so the program never shows empty buttons.
#include <QIcon>

namespace quavrel {

enum class AppIcon { AddFiles, AddFolder, Delete, Clear, Convert, Settings, Help, SoundFont, AudioFormat, About, Open, Program, Play, Stop, Pause };

QIcon IconFor(AppIcon which);
// The picture drawn by the program itself (what IconFor falls back to).
QIcon DrawnIcon(AppIcon which);
// Makes the full-colour Adwaita icons the fallback theme when the desktop sets none.
void SetUpIconTheme();

}  // namespace quavrel
