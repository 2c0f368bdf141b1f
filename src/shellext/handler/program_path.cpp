// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string FindInPathList(const std::string& name, const std::string& pathVariable) {
    std::size_t start = 0;
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(':', start);
        if (end == std::string::npos) end = pathVariable.size();
        const std::string folder = pathVariable.substr(start, end - start);
        // An empty or relative entry means a folder relative to wherever the file manager runs
        // us; a launcher never searches there.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return "";
}

ProgramSearch FindProgramIn(const std::string& storedFolder, const std::string& ownFolder,
                            const std::string& pathVariable) {
    ProgramSearch search;
    for (const std::string& folder : {storedFolder, ownFolder}) {
        if (folder.empty()) continue;
        const std::string candidate = ProgramPathIn(folder);
        search.tried.push_back("'" + candidate + "'");
        if (IsExecutableFile(candidate)) {
            search.program = candidate;
            return search;
        }
    }
    search.tried.push_back(std::string("'") + kProgramName + "' on PATH (" + pathVariable + ")");
    search.program = FindInPathList(kProgramName, pathVariable);
    return search;
}

std::string OwnExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

ProgramSearch FindProgram() {
    const std::string self = OwnExecutable();
    const std::string ownFolder = self.empty() ? std::string() : std::filesystem::path(self).parent_path().string();
    const char* pathVariable = std::getenv("PATH");
    return FindProgramIn(StoredProgramPath(), ownFolder, pathVariable ? pathVariable : "");
}

std::string NotFoundText(const ProgramSearch& search) {
    std::string text = std::string(kProgramName) + " was not found; tried: ";
    for (std::size_t i = 0; i < search.tried.size(); ++i) text += (i ? ", " : "") + search.tried[i];
    return text;
}

}  // namespace quavrel::shell
