// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the handler finds the program: the folder the settings store keeps as "Path".
#include <string>

namespace quavrel::shell {

// `folder` + "/quavrel" as a full, lexically normalized path: a relative folder is resolved
// against this process's current folder, and a stored trailing "/" does not double the separator.
// An empty folder gives "/quavrel", which then fails to start with the usual message.
std::string ProgramPathIn(const std::string& folder);

// ProgramPathIn(the stored "Path" value, whatever the letter case of its key).
std::string GetProgramPath();

}  // namespace quavrel::shell
