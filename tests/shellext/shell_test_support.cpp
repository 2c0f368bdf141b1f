// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

extern char** environ;

namespace quavrel::test {

std::string ShellExecutable() { return QUAVREL_SHELL_EXECUTABLE; }

std::string WriteRecordingProgram(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    // Written to a temporary name first so that a reader never sees half a record.
    WriteFileBytes(path,
                   "#!/bin/sh\n"
                   "here=\"${0%/*}\"\n"
                   "{ printf '%s\\0' \"$(pwd -P)\"; printf '%s\\0' \"$0\" \"$@\"; } > \"$here/record.tmp\"\n"
                   "mv \"$here/record.tmp\" \"$here/record\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
    return path;
}

std::optional<StartRecord> WaitForRecord(const std::string& folder) {
    const std::string path = folder + "/record";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) break;
        fields.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (fields.empty()) return std::nullopt;
    StartRecord record;
    record.workingFolder = fields.front();
    record.argv.assign(fields.begin() + 1, fields.end());
    return record;
}

std::string Physical(const std::string& path) {
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? path : resolved.string();
}

RunResult RunCommand(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& workingFolder) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [key, value] : env) {
        if (value.empty()) {
            merged.erase(key);
        } else {
            merged[key] = value;
        }
    }
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : merged) envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args) argp.push_back(s.data());
    argp.push_back(nullptr);

    // stdout and stderr go to files, so that neither pipe can fill up and block the child.
    TempDir capture;
    const std::string outPath = capture.file("out");
    const std::string errPath = capture.file("err");
    RunResult result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
        if (argp[0][0] == '/') {
            execve(argp[0], argp.data(), envp.data());
        } else {
            execvpe(argp[0], argp.data(), envp.data());
        }
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFileBytes(outPath);
    result.err = ReadFileBytes(errPath);
    return result;
}

RunResult RunShell(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                   const std::string& workingFolder) {
    std::vector<std::string> argv{ShellExecutable()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, env, workingFolder);
}

}  // namespace quavrel::test
