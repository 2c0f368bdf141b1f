// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an output was made from: its source's bytes, the SoundFont (path, size and time)
// and the settings that shape that format's file, each as a short hash, kept with the
// output (a file note) so that an incremental run can tell an output made from other
// material or settings from a current one, and say which of them changed.
#include <optional>
#include <string>

#include "settings/store/config.h"

namespace quavrel {

struct OutputFingerprint {
    std::string source;     // hash of the source's bytes
    std::string soundFont;  // hash of the SoundFont's path, size and modification time
    std::string settings;   // hash of the settings that shape this format's output

    std::string text() const;
    static std::optional<OutputFingerprint> Parse(const std::string& text);
    bool operator==(const OutputFingerprint&) const = default;
};

// The fingerprint of an output of `source` under `formatConfig` (the settings of one format
// alone, see ConfigForFormat). Nothing when the source cannot be read or is no regular file.
std::optional<OutputFingerprint> FingerprintOf(const TConfig& formatConfig, const std::string& source);

// Keeps `fingerprint` with the file at `path`; false when the file system cannot.
bool StoreFingerprint(const std::string& path, const OutputFingerprint& fingerprint);
// The fingerprint kept with `path`, if any (outputs made before fingerprints have none).
std::optional<OutputFingerprint> StoredFingerprint(const std::string& path);

}  // namespace quavrel
