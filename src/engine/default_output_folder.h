// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new home has no Music folder yet, and the Music folder is where conversions go unless
// told otherwise: the first run makes it. A folder the user chose is never made for them.
// Shared by the converter and the window's unattended run.
#include <string>

#include "settings/store/config.h"

namespace quavrel {

struct FolderMade {
    bool made = false;   // the folder did not exist and now does
    std::string error;   // why it could not be made; empty otherwise
};

// Makes `cfg.output` (and its parents) when it is `defaultFolder`, the user's Music folder
// (XDG_MUSIC_DIR of user-dirs.dirs, else ~/Music), missing, and neither named by the user
// (`outputGiven`) nor unused (`samefolder`).
FolderMade MakeDefaultOutputFolder(const TConfig& cfg, bool outputGiven, const std::string& defaultFolder);

}  // namespace quavrel
