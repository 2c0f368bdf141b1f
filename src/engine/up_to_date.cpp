#include "engine/up_to_date.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/formats_written.h"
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

}  // namespace

bool OutputIsCurrent(const std::string& output, const std::string& source, const std::string& soundfont) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(output, ec)) return false;
    const auto made = ModifiedAt(output);
    const auto sourceTime = ModifiedAt(source);
    const auto fontTime = ModifiedAt(soundfont);
    return made && sourceTime && fontTime && *made >= *sourceTime && *made >= *fontTime;
}

bool OutputsAreCurrent(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source) {
    for (const int format : FormatsWritten(cfg))
        if (!OutputIsCurrent(OutputPathFor(ConfigForFormat(cfg, format), keepFolderBase, source).path, source,
                             cfg.soundfont))
            return false;
    // With stems the piece is current only when its stem set (and labels) are too.
    return StemOutputsAreCurrent(cfg, OutputPathFor(cfg, keepFolderBase, source).path, source);
}

}  // namespace quavrel
