// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The context-menu handler: what the menu offers for a selection and how choosing it starts the
// program. No file manager is known here; the entries that the file managers read call this
// through `quavrel-shell invoke`.
#include <string>
#include <vector>

#include "shellext/handler/error_display.h"

namespace quavrel::shell {

enum class InvokeResult {
    Started,
    NoSelection,     // nothing to start the program on
    DirectoryError,  // "Error setting current directory" was shown; nothing started
    StartError,      // "Error executing Quavrel." was shown
};

class TContextMenu {
public:
    explicit TContextMenu(ErrorDisplay& errors) : errors_(errors) {}

    // The selection, full paths in the order the file manager gives them.
    void Initialize(std::vector<std::string> selection) { selection_ = std::move(selection); }
    const std::vector<std::string>& selection() const { return selection_; }

    // The item texts offered, decided on the first path alone: the file item when it is a MIDI
    // file by name, the folder item when it names an existing folder, both for a folder named
    // like a MIDI file, none otherwise (and none for an empty selection).
    std::vector<std::string> QueryContextMenu() const;

    // Starts `programPath` with every selected path as its own argument, in order, no switch,
    // in the folder part of the first path, and does not wait for it. Errors are shown on
    // `errors` before returning.
    InvokeResult InvokeCommand(const std::string& programPath) const;

private:
    ErrorDisplay& errors_;
    std::vector<std::string> selection_;
};

// The program's arguments for a selection: the paths themselves, except that a first path which
// would read as the program's unattended-run switch is passed in an equivalent spelling.
std::vector<std::string> ProgramArguments(const std::vector<std::string>& selection);

// The folder part of a path, up to and including its last "/"; empty when it has none.
std::string FolderPart(const std::string& path);

}  // namespace quavrel::shell
