// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an output was made from: its source's bytes, the SoundFont's path and bytes (its
// SHA-256, see soundfont_digest.h) and the settings that shape that format's file, each as a short
// hash, kept with the output (a file note) so that an incremental run can tell an output
// made from other material or settings from a current one, and say which of them changed.
// The note also keeps the output's own size and modification time as they were when it
// was finished: a file written over since (its note stays) no longer matches them.
#include <cstdint>
#include <optional>
#include <string>

#include "settings/store/config.h"

namespace quavrel {

// The output file as it was finished.
struct WrittenFile {
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // mtime, ns since 1970
    bool operator==(const WrittenFile&) const = default;
};

struct OutputFingerprint {
    std::string source;     // hash of the source's bytes
    std::string soundFont;  // hash of the SoundFont's path and digest
    std::string settings;   // hash of the settings that shape this format's output
    // Notes of the first version named the SoundFont by its path, size and time, and did
    // not know the output's size and time.
    int version = 2;
    std::optional<WrittenFile> written;

    std::string text() const;
    static std::optional<OutputFingerprint> Parse(const std::string& text);
    bool operator==(const OutputFingerprint&) const = default;
};

// The output's size and time now; nothing when it cannot be read.
std::optional<WrittenFile> WrittenFileOf(const std::string& path);

// The fingerprint of an output of `source` under `formatConfig` (the settings of one format
// alone, see ConfigForFormat). Nothing when the source cannot be read or is no regular file.
std::optional<OutputFingerprint> FingerprintOf(const TConfig& formatConfig, const std::string& source);

// The SoundFont's part of a fingerprint of `version` (the first named the font by its path,
// size and time; the second by its content).
std::string SoundFontPart(const std::string& soundfont, int version = 2);

// Keeps `fingerprint` with the finished file at `path`, with the file's size and time;
// false when the file system cannot.
bool StoreFingerprint(const std::string& path, const OutputFingerprint& fingerprint);
// The fingerprint kept with `path`, if any (outputs made before fingerprints have none).
std::optional<OutputFingerprint> StoredFingerprint(const std::string& path);

}  // namespace quavrel
