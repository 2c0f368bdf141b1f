// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test of an incremental run: was an output made from this source, with this SoundFont
// and these settings? An output keeps the fingerprint of what it was made from (see
// output_fingerprint.h); one made before fingerprints is judged by modification times.
#include <string>

#include "settings/store/config.h"

namespace quavrel {

// True when `output` exists as a file and its modification time is no earlier than that
// of `source` and of `soundfont`. A source or SoundFont that cannot be read counts as
// newer (the file is converted again and reports its own error).
bool OutputIsCurrent(const std::string& output, const std::string& source, const std::string& soundfont);

// Why an output is made again (shown in the log and the report).
inline constexpr const char* ReasonNoOutput = "no output yet";
inline constexpr const char* ReasonSourceChanged = "source changed";
inline constexpr const char* ReasonSoundFontChanged = "SoundFont changed";
inline constexpr const char* ReasonSettingsChanged = "settings changed";
// The output's size or time is not what it was when it was finished: written over since.
inline constexpr const char* ReasonOutputChanged = "output changed";
inline constexpr const char* ReasonSourceNewer = "source newer";
inline constexpr const char* ReasonSoundFontNewer = "SoundFont newer";
// With stems: the stem set or its labels are missing or incomplete, or were made in
// another stem mode or other formats.
inline constexpr const char* ReasonStemsIncomplete = "stems incomplete";
inline constexpr const char* ReasonStemsChanged = "stem settings changed";

// Why `output` of `source` under `formatConfig` (one format's settings, see ConfigForFormat)
// is to be made again, one of the reasons above; empty when it is current. With a kept
// fingerprint the output's size and time as finished, the source's bytes, the SoundFont's
// content and the settings decide; without one, the modification times do, as
// OutputIsCurrent.
std::string WhyOutdated(const std::string& output, const TConfig& formatConfig, const std::string& source);
// The first reason among the outputs `source` gets under `cfg` (each format it writes,
// then its stems and labels, see WhyStemsOutdated); empty when all are current.
std::string WhyOutdated(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source);

// Whether every output `source` gets under `cfg` (each format it writes, see FormatsWritten,
// by the output path rule, see OutputPathFor) is current: WhyOutdated finds no reason.
bool OutputsAreCurrent(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source);

}  // namespace quavrel
