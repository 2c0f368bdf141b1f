// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/program_path.h"

#include <filesystem>

#include "settings/store/settings_store.h"
#include "shellext/handler/shell_texts.h"

namespace quavrel::shell {

std::string ProgramPathIn(const std::string& folder) {
    const std::filesystem::path joined = folder + "/" + kProgramName;
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(joined, error);
    if (error) full = joined;
    return full.lexically_normal().string();
}

std::string GetProgramPath() { return ProgramPathIn(StoredProgramPath()); }

}  // namespace quavrel::shell
