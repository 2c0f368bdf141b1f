// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The converter started as a child with its stdout and stderr in files of their own (or
// stdout into a pipe the test reads), and chosen signals ignored as nohup would leave
// them; the others are set to their defaults, whatever the test runner had. The waits are
// guards against a hang, not timings.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

namespace quavrel::cli {

struct ChildOptions {
    std::string stdoutFile;      // empty: a pipe, read through ChildRun::stdoutPipe
    std::string stderrFile = "/dev/null";
    std::vector<int> ignored;    // signals the child starts with ignored
};

class ChildRun {
public:
    ChildRun(const std::vector<std::string>& args, const ChildOptions& options) {
        int pipeFds[2] = {-1, -1};
        if (options.stdoutFile.empty() && pipe(pipeFds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            for (const int sig : {SIGHUP, SIGPIPE, SIGINT, SIGTERM}) ::signal(sig, SIG_DFL);
            for (const int sig : options.ignored) ::signal(sig, SIG_IGN);
            const int out = options.stdoutFile.empty()
                                ? pipeFds[1]
                                : open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            if (pipeFds[0] >= 0) close(pipeFds[0]);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pipeFds[1] >= 0) close(pipeFds[1]);
        stdoutPipe_ = pipeFds[0];
    }
    ~ChildRun() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        closeStdout();
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig) { kill(pid_, sig); }
    // The first line the child writes to its stdout pipe (without its newline).
    std::string readLine() {
        std::string line;
        char c = 0;
        while (stdoutPipe_ >= 0 && read(stdoutPipe_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void closeStdout() {
        if (stdoutPipe_ >= 0) close(stdoutPipe_);
        stdoutPipe_ = -1;
    }
    // The exit code; 1000 + the signal when killed by one; -1 when still running after `guard`.
    int exitCode(std::chrono::milliseconds guard = std::chrono::minutes(2)) {
        const auto deadline = std::chrono::steady_clock::now() + guard;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            const pid_t got = waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int stdoutPipe_ = -1;
    bool ended_ = false;
};

}  // namespace quavrel::cli
