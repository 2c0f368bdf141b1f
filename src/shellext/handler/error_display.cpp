// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/error_display.h"

#include <cstdio>
#include <cstdlib>

#include "shellext/handler/detached_process.h"
#include "shellext/handler/program_path.h"
#include "shellext/handler/shell_texts.h"

namespace quavrel::shell {

std::string FindInPath(const std::string& name) {
    const char* pathVariable = std::getenv("PATH");
    return pathVariable ? FindInPathList(name, pathVariable) : std::string();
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
