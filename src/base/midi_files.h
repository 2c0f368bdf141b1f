// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which paths count as MIDI files: shared by the conversion list, the command line and the
// file-manager integration, so that all of them accept the same names.
#include <string>

namespace quavrel {

// True when the extension of the path's last component (from its last dot, dot included),
// lower-cased, is ".mid", ".midi", ".kar", ".rmi" or ".rmid". Looks at the name only.
bool IsMidiFile(const std::string& path);

}  // namespace quavrel
