// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the handler finds the program: the folder the settings store keeps as "Path" when it
// holds quavrel, else the folder quavrel-shell itself was started from, else quavrel on PATH.
// A fresh installation has no stored folder until the window has been closed once, and the
// menu entry must work before that.
#include <string>
#include <vector>

namespace quavrel::shell {

// `folder` + "/quavrel" as a full, lexically normalized path: a relative folder is resolved
// against this process's current folder, and a stored trailing "/" does not double the separator.
std::string ProgramPathIn(const std::string& folder);

// A regular file this process may execute.
bool IsExecutableFile(const std::string& path);

// The first executable file called `name` in the absolute folders of `pathVariable`; empty
// when there is none.
std::string FindInPathList(const std::string& name, const std::string& pathVariable);

struct ProgramSearch {
    std::string program;             // the program to start; empty when none was found
    std::vector<std::string> tried;  // each place looked at, in order, as the error names it
};

// The search itself. `storedFolder` and `ownFolder` may be empty (nothing stored, own path
// unknown); `pathVariable` is the value of $PATH.
ProgramSearch FindProgramIn(const std::string& storedFolder, const std::string& ownFolder,
                            const std::string& pathVariable);

// FindProgramIn(the stored "Path" value, the folder of /proc/self/exe, $PATH).
ProgramSearch FindProgram();

// "quavrel was not found; tried: A, B, C" for the error shown when nothing was found.
std::string NotFoundText(const ProgramSearch& search);

// This process's own program file (/proc/self/exe); empty when it is unknown.
std::string OwnExecutable();

}  // namespace quavrel::shell
