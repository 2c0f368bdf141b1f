// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small files of a stem set (manifest, labels, a track folder's MIDI files and
// metadata), written whole inside its hidden folder.
#include <string>

namespace quavrel {

// Writes `text` to `path` and flushes it to disk; "" or why it failed.
std::string WriteWholeFile(const std::string& path, const std::string& text);

}  // namespace quavrel
