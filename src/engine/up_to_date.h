#pragma once
// The test of an incremental run: is an output newer than everything it was made from?
#include <string>

#include "settings/store/config.h"

namespace quavrel {

// True when `output` exists as a file and its modification time is no earlier than that
// of `source` and of `soundfont`. A source or SoundFont that cannot be read counts as
// newer (the file is converted again and reports its own error).
bool OutputIsCurrent(const std::string& output, const std::string& source, const std::string& soundfont);

// Whether every output `source` gets under `cfg` (each format it writes, see FormatsWritten,
// by the output path rule, see OutputPathFor) is current against the source and `cfg.soundfont`,
// with its stems, manifest and note labels when `cfg` asks for them (StemOutputsAreCurrent).
bool OutputsAreCurrent(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source);

}  // namespace quavrel
