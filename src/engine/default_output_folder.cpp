// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/default_output_folder.h"

#include <filesystem>
#include <system_error>

namespace quavrel {

namespace {

std::filesystem::path Normal(const std::string& path) {
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    return p.has_filename() ? p : p.parent_path();  // "/home/u/Music/" is "/home/u/Music"
}

}  // namespace

FolderMade MakeDefaultOutputFolder(const TConfig& cfg, bool outputGiven, const std::string& defaultFolder) {
    FolderMade result;
    if (outputGiven || cfg.samefolder || defaultFolder.empty() || cfg.output.empty()) return result;
    if (Normal(cfg.output) != Normal(defaultFolder)) return result;
    std::error_code ec;
    if (std::filesystem::exists(cfg.output, ec)) return result;  // a file there is reported by the checks
    result.made = std::filesystem::create_directories(cfg.output, ec);
    if (ec) {
        result.made = false;
        result.error = ec.message();
    }
    return result;
}

}  // namespace quavrel
