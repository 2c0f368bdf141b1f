// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/context_menu.h"

#include <cstring>
#include <filesystem>

#include "base/midi_files.h"
#include "shellext/handler/detached_process.h"
#include "shellext/handler/shell_texts.h"

namespace quavrel::shell {

namespace {

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> TContextMenu::QueryContextMenu() const {
    std::vector<std::string> items;
    if (selection_.empty()) return items;
    const std::string& first = selection_.front();
    if (IsMidiFile(first)) items.emplace_back(kFileItemText);
    if (IsFolder(first)) items.emplace_back(kFolderItemText);
    return items;
}

std::vector<std::string> ProgramArguments(const std::vector<std::string>& selection) {
    std::vector<std::string> args = selection;
    // On Linux "/AUTOMATE" is also a valid absolute path (a folder at the root). Passed first it
    // would turn the start into an unattended batch, which the menu must never do; "/./AUTOMATE"
    // names the same folder and is no switch.
    if (!args.empty() && EqualsIgnoringAsciiCase(args.front(), "/AUTOMATE")) {
        args.front().insert(0, "/.");
    }
    return args;
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

InvokeResult TContextMenu::InvokeCommand(const std::string& programPath) const {
    if (selection_.empty()) return InvokeResult::NoSelection;

    std::vector<std::string> argv{programPath};
    for (std::string& arg : ProgramArguments(selection_)) argv.push_back(std::move(arg));

    const std::string folder = FolderPart(selection_.front());
    const StartOutcome outcome = StartDetached(programPath, argv, folder);
    switch (outcome.status) {
        case StartStatus::Started:
            return InvokeResult::Started;
        case StartStatus::DirectoryFailed:
            errors_.ShowError(kDirectoryError, "'" + folder + "': " + std::strerror(outcome.error));
            return InvokeResult::DirectoryError;
        case StartStatus::ExecFailed:
            break;
    }
    errors_.ShowError(kExecuteError, "'" + programPath + "': " + std::strerror(outcome.error));
    return InvokeResult::StartError;
}

}  // namespace quavrel::shell
