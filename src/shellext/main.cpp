// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-shell: puts "Convert MIDI Files To..." into the Linux file managers' context menus and
// starts quavrel on the selection when the item is chosen.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/licence_notice.h"
#include "shellext/handler/context_menu.h"
#include "shellext/handler/error_display.h"
#include "shellext/handler/program_path.h"
#include "shellext/handler/selection_arguments.h"
#include "shellext/handler/shell_texts.h"
#include "shellext/handler/shell_usage.h"
#include "shellext/registration/registration.h"
#include "shellext/registration/registration_error.h"

namespace {

using namespace quavrel::shell;

constexpr int kSuccess = kShellSuccess, kFailure = kShellFailure, kUsage = kShellUsage;

int Usage(const std::string& problem) {
    std::fprintf(stderr, "quavrel-shell: %s\n\n%s", problem.c_str(), ShellUsageText(QUAVREL_INSTALL_PREFIX).c_str());
    return kUsage;
}

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

std::vector<std::string> SelectionOf(std::vector<std::string> args) {
    if (!args.empty() && args.front() == "--") args.erase(args.begin());
    return SelectionFromArguments(args, CurrentFolder());
}

int Menu(const std::vector<std::string>& args) {
    DesktopErrorDisplay errors;
    TContextMenu menu(errors);
    menu.Initialize(SelectionOf(args));
    for (const std::string& item : menu.QueryContextMenu()) std::printf("%s\n", item.c_str());
    return kSuccess;
}

int Invoke(const std::vector<std::string>& args) {
    DesktopErrorDisplay errors;
    TContextMenu menu(errors);
    menu.Initialize(SelectionOf(args));
    if (menu.QueryContextMenu().empty()) {
        // The file managers that cannot filter by the first path (GNOME Files scripts) end here.
        std::fprintf(stderr, "quavrel-shell: the first path is neither a MIDI file nor a folder; nothing to convert\n");
        return kFailure;
    }
    const ProgramSearch found = FindProgram();
    if (found.program.empty()) {
        errors.ShowError(kExecuteError, NotFoundText(found));
        return kFailure;
    }
    return menu.InvokeCommand(found.program) == InvokeResult::Started ? kSuccess : kFailure;
}

// --system or --prefix DIR (also --prefix=DIR); nothing for the user's own menus. `installed`
// tells --system (the installation's own prefix, whose entries come with the program).
bool ParseScope(const std::vector<std::string>& args, EntryLocations& where, std::string& problem,
                bool* installed = nullptr) {
    std::string prefix;
    bool system = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--system") {
            system = true;
            prefix = prefix.empty() ? QUAVREL_INSTALL_PREFIX : prefix;
        } else if (arg == "--prefix" && i + 1 < args.size()) {
            system = true;
            prefix = args[++i];
        } else if (arg.rfind("--prefix=", 0) == 0) {
            system = true;
            prefix = arg.substr(9);
        } else {
            problem = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    if (system && prefix.empty()) {
        problem = "--prefix needs a folder";
        return false;
    }
    const bool own = system && prefix == QUAVREL_INSTALL_PREFIX;
    if (installed) *installed = own;
    where = !system ? UserEntryLocations() : own ? InstalledEntryLocations(prefix) : SystemEntryLocations(prefix);
    return true;
}

// register --system: the installation (its package) already holds the system-wide entries, and
// writing more would leave files that nothing removes. Says which are there.
int ReportInstalledEntries() {
    std::string root = QUAVREL_INSTALL_PREFIX;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    int missing = 0;
    for (const PackagedEntry& entry : PackagedEntries(root + "/bin/quavrel-shell")) {
        const std::string path = (root == "/" ? std::string() : root) + "/share/" + entry.path;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) {
            std::printf("installed: %s\n", path.c_str());
        } else {
            std::fprintf(stderr, "quavrel-shell: missing: %s (installed with quavrel; reinstall it)\n", path.c_str());
            ++missing;
        }
    }
    std::printf("note: the system-wide entries (KDE Dolphin, Nemo, Caja, PCManFM) come with the installation; "
                "nothing was written\n");
    std::printf("note: Thunar and GNOME Files keep their entries per user: each user runs 'quavrel-shell register'\n");
    return missing == 0 ? kSuccess : kFailure;
}

int Register(const std::vector<std::string>& args) {
    EntryLocations where;
    std::string problem;
    bool installed = false;
    if (!ParseScope(args, where, problem, &installed)) return Usage(problem);
    if (installed) return ReportInstalledEntries();
    const std::string self = OwnExecutable();
    if (self.empty()) {
        std::fprintf(stderr, "quavrel-shell: Error creating system registry entry: the program's own path is unknown\n");
        return kFailure;
    }
    std::vector<std::string> notes;
    for (const std::string& path : RegisterEntries(where, self, notes)) std::printf("registered: %s\n", path.c_str());
    if (where.nautilusScripts.empty()) {
        notes.push_back("Thunar and GNOME Files keep their entries per user: each user runs 'quavrel-shell register'");
    }
    for (const std::string& note : notes) std::printf("note: %s\n", note.c_str());
    return kSuccess;
}

int Unregister(const std::vector<std::string>& args) {
    EntryLocations where;
    std::string problem;
    if (!ParseScope(args, where, problem)) return Usage(problem);
    std::vector<std::string> errors;
    for (const std::string& path : UnregisterEntries(where, errors)) std::printf("unregistered: %s\n", path.c_str());
    for (const std::string& error : errors) std::fprintf(stderr, "quavrel-shell: %s\n", error.c_str());
    return errors.empty() ? kSuccess : kFailure;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("no command given");
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "invoke") return Invoke(args);
        if (command == "menu") return Menu(args);
        if (command == "register") return Register(args);
        if (command == "unregister") return Unregister(args);
        if (command == "--help" || command == "-h" || command == "help") {
            std::printf("%s", ShellUsageText(QUAVREL_INSTALL_PREFIX).c_str());
            return kSuccess;
        }
        if (command == "--version") {
            std::printf("quavrel-shell %s\n%s", QUAVREL_VERSION, quavrel::LicenceNotice);
            return kSuccess;
        }
    } catch (const RegistrationError& error) {
        std::fprintf(stderr, "quavrel-shell: %s\n", error.what());
        return kFailure;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quavrel-shell: %s\n", error.what());
        return kFailure;
    }
    return Usage("unknown command '" + command + "'");
}
