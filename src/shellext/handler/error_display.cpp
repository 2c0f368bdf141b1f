// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/error_display.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "shellext/handler/detached_process.h"
#include "shellext/handler/shell_texts.h"

namespace quavrel::shell {

std::string FindInPath(const std::string& name) {
    const char* pathVariable = std::getenv("PATH");
    if (!pathVariable) return "";
    const std::string folders = pathVariable;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        // An empty entry means the current folder; a launcher never searches there.
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/" + name;
            struct stat info {};
            if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return "";
}

void DesktopErrorDisplay::ShowError(const std::string& text, const std::string& detail) {
    if (detail.empty()) {
        std::fprintf(stderr, "quavrel-shell: %s\n", text.c_str());
    } else {
        std::fprintf(stderr, "quavrel-shell: %s (%s)\n", text.c_str(), detail.c_str());
    }
    const std::string notifier = FindInPath("notify-send");
    if (notifier.empty()) return;
    // Caption "Error" as the message box had; "--" keeps the texts from being read as options.
    StartDetached(notifier, {notifier, "--app-name=" + std::string(kHandlerName), "--icon=dialog-error", "--", "Error", text},
                  std::nullopt);
}

}  // namespace quavrel::shell
