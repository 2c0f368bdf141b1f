// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/up_to_date.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/formats_written.h"
#include "engine/output_fingerprint.h"
#include "engine/output_paths.h"
#include "engine/stems/stem_set.h"

namespace quavrel {

namespace {

std::optional<std::filesystem::file_time_type> ModifiedAt(const std::string& path) {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return time;
}

// The rule for outputs without a fingerprint: whichever is newer than the output.
std::string NewerThan(const std::string& output, const std::string& source, const std::string& soundfont) {
    const auto made = ModifiedAt(output);
    const auto sourceTime = ModifiedAt(source);
    if (!made || !sourceTime || *made < *sourceTime) return ReasonSourceNewer;
    const auto fontTime = ModifiedAt(soundfont);
    if (!fontTime || *made < *fontTime) return ReasonSoundFontNewer;
    return {};
}

}  // namespace

bool OutputIsCurrent(const std::string& output, const std::string& source, const std::string& soundfont) {
    std::error_code ec;
    return std::filesystem::is_regular_file(output, ec) && NewerThan(output, source, soundfont).empty();
}

std::string WhyOutdated(const std::string& output, const TConfig& formatConfig, const std::string& source) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(output, ec)) return ReasonNoOutput;
    if (const std::optional<OutputFingerprint> made = StoredFingerprint(output)) {
        // Written over since it was finished (its note travels with it).
        if (made->written && WrittenFileOf(output) != made->written) return ReasonOutputChanged;
        const std::optional<OutputFingerprint> now = FingerprintOf(formatConfig, source);
        if (!now || now->source != made->source) return ReasonSourceChanged;
        const std::string font =
            made->version == now->version ? now->soundFont : SoundFontPart(formatConfig.soundfont, made->version);
        if (font != made->soundFont) return ReasonSoundFontChanged;
        if (now->settings != made->settings) return ReasonSettingsChanged;
        return {};
    }
    // Made before outputs kept their fingerprint: by the modification times.
    return NewerThan(output, source, formatConfig.soundfont);
}

std::string WhyOutdated(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source) {
    for (const int format : FormatsWritten(cfg)) {
        const TConfig formatConfig = ConfigForFormat(cfg, format);
        const std::string output = OutputPathFor(formatConfig, keepFolderBase, source).path;
        if (std::string why = WhyOutdated(output, formatConfig, source); !why.empty()) return why;
    }
    // With stems or labels the piece is current only when they are too.
    return WhyStemsOutdated(cfg, OutputPathFor(cfg, keepFolderBase, source).path, source);
}

bool OutputsAreCurrent(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source) {
    return WhyOutdated(cfg, keepFolderBase, source).empty();
}

}  // namespace quavrel
