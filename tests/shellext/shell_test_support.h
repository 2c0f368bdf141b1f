// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the file-manager integration tests: a stand-in for quavrel that records how it was
// started, and a runner for quavrel-shell with its own environment and working folder.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quavrel::test {

// What the stand-in program saw: its working folder and argv (argv[0] included).
struct StartRecord {
    std::string workingFolder;
    std::vector<std::string> argv;
};

// Writes an executable shell script `folder`/`name` that records its start into `folder`/record
// (NUL-separated, so any byte but NUL survives) and returns its path.
std::string WriteRecordingProgram(const std::string& folder, const std::string& name = "quavrel");

// Waits up to 10 s for the record of the program in `folder` (it is started detached).
std::optional<StartRecord> WaitForRecord(const std::string& folder);

// The path with symbolic links resolved, as getcwd reports it.
std::string Physical(const std::string& path);

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs argv (no shell) in `workingFolder` (empty: inherited) with the process environment
// changed by `env` (an empty value removes the variable).
RunResult RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {},
              const std::string& workingFolder = "");

// Runs quavrel-shell with `args`.
RunResult RunShell(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                   const std::string& workingFolder = "");

std::string ShellExecutable();

}  // namespace quavrel::test
