// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts a program from an argv array (no shell, no quoting), detached: the caller does not wait
// for it and it never becomes the caller's zombie. Whether the working folder could be entered
// and whether the program could be executed are both known when this returns.
#include <optional>
#include <string>
#include <vector>

namespace quavrel::shell {

enum class StartStatus {
    Started,
    DirectoryFailed,  // the working folder could not be entered; nothing was started
    ExecFailed,       // the program could not be executed (missing, not executable...)
};

struct StartOutcome {
    StartStatus status = StartStatus::Started;
    int error = 0;  // errno of the failed step
};

// `argv` includes argv[0]. `program` is run as given (no $PATH search). With a working folder,
// the started program runs there; the caller's own current folder never changes.
StartOutcome StartDetached(const std::string& program, const std::vector<std::string>& argv,
                           const std::optional<std::string>& workingFolder);

}  // namespace quavrel::shell
