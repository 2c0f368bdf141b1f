// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quavrel-shell's commands, from which both its usage text and its manual page are made.
#include <string>

namespace quavrel::shell {

struct ShellCommandHelp {
    const char* synopsis;  // the command with its arguments
    const char* help;
};

inline constexpr ShellCommandHelp ShellCommands[] = {
    {"register [--system | --prefix DIR]", "add \"Convert MIDI Files To...\" to the file managers"},
    {"unregister [--system | --prefix DIR]", "remove it again (only our entries)"},
    {"invoke [--] PATH...", "start quavrel on the selection, as the menu item does"},
    {"menu [--] PATH...", "print the item text(s) the menu offers, or nothing"},
};

// quavrel-shell's exit codes, with what each means (the manual page lists them).
enum ShellExitCode : int { kShellSuccess = 0, kShellFailure = 1, kShellUsage = 2 };
struct ShellExitCodeHelp {
    int code;
    const char* meaning;
};
inline constexpr ShellExitCodeHelp ShellExitCodes[] = {
    {kShellSuccess, "success"},
    {kShellFailure, "an entry could not be written or removed, an installed entry is missing, or quavrel could not be "
                    "found or started"},
    {kShellUsage, "usage error"},
};

// What the commands' scope and paths mean, after the list; `installPrefix` is the prefix
// --system uses.
std::string ShellScopeText(const std::string& installPrefix);

// The whole usage text.
std::string ShellUsageText(const std::string& installPrefix);

}  // namespace quavrel::shell
