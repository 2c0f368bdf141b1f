// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/background_program.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "support/temp_dir.h"

namespace quavrel::test {

BackgroundProgram::BackgroundProgram(std::vector<std::string> args, const std::string& log) {
    pid_ = fork();
    if (pid_ == 0) {
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
}

BackgroundProgram::~BackgroundProgram() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool BackgroundProgram::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void BackgroundProgram::signal(int sig) { kill(pid_, sig); }

bool BackgroundProgram::blockedInOpen() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    const std::string stat = ReadFileBytes(proc + "/stat");
    const auto state = stat.find(") ");
    return state != std::string::npos && stat[state + 2] == 'S' &&
           ReadFileBytes(proc + "/syscall").rfind(std::to_string(SYS_openat) + " ", 0) == 0;
}

bool BackgroundProgram::catches(int sig) const {
    const std::string status = ReadFileBytes("/proc/" + std::to_string(pid_) + "/status");
    const auto line = status.find("SigCgt:");
    if (line == std::string::npos) return false;
    const std::string hex = status.substr(line + 7, status.find('\n', line) - line - 7);
    const unsigned long long mask = std::stoull(hex, nullptr, 16);
    return (mask >> (sig - 1)) & 1;
}

int BackgroundProgram::exitCode(std::chrono::milliseconds guard) {
    int status = 0;
    if (WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, guard)) ended_ = true;
    if (!ended_ || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace quavrel::test
