// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/shell_usage.h"

#include <algorithm>

namespace quavrel::shell {

std::string ShellScopeText(const std::string& installPrefix) {
    return "register and unregister work on the current user's menus; --system uses the installation prefix (" +
           installPrefix + "), whose entries come with the installation: register --system only lists them, "
           "unregister --system removes what earlier versions wrote there. --prefix DIR writes the system-wide "
           "entries under another prefix. Thunar and GNOME Files have per-user entries only. PATH may be a file:// URI.";
}

std::string ShellUsageText(const std::string& installPrefix) {
    std::string text = "Usage: quavrel-shell COMMAND [ARGUMENTS]\n\n";
    for (const ShellCommandHelp& command : ShellCommands) {
        std::string line = std::string("  ") + command.synopsis;
        line.resize(std::max<std::size_t>(line.size() + 2, 40), ' ');
        text += line + command.help + "\n";
    }
    // Broken as before: after "installation" and before the prefix.
    const std::string scope = ShellScopeText(installPrefix);
    const std::size_t cut = scope.find(" prefix (");
    text += '\n';
    text.append(scope, 0, cut);
    text += '\n';
    text.append(scope, cut + 1);
    text += '\n';
    return text;
}

}  // namespace quavrel::shell
