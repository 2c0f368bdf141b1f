// SPDX-License-Identifier: GPL-3.0-or-later
#include "shellext/handler/detached_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace quavrel::shell {

namespace {

// What the grandchild sends back through the close-on-exec pipe when a step fails. A successful
// exec closes the pipe without a word, which the caller reads as "started".
struct FailureReport {
    int step;   // 1 = working folder, 2 = exec, 3 = fork
    int error;
};

// Only async-signal-safe calls between fork and exec: write and _exit.
[[noreturn]] void ReportAndExit(int fd, int step, int error) {
    const FailureReport report{step, error};
    ssize_t written;
    do {
        written = write(fd, &report, sizeof report);
    } while (written < 0 && errno == EINTR);
    _exit(127);
}

class Pipe {
public:
    Pipe() { ok_ = pipe2(fds_, O_CLOEXEC) == 0; }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool ok() const { return ok_; }
    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
    bool ok_ = false;
};

}  // namespace

StartOutcome StartDetached(const std::string& program, const std::vector<std::string>& argv,
                           const std::optional<std::string>& workingFolder) {
    // Everything the children need is prepared before fork: no allocation happens after it.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const char* folder = workingFolder ? workingFolder->c_str() : nullptr;

    Pipe report;
    if (!report.ok()) return {StartStatus::ExecFailed, errno};

    const pid_t child = fork();
    if (child < 0) return {StartStatus::ExecFailed, errno};
    if (child == 0) {
        // The intermediate child forks the program and leaves at once, so that the program is
        // adopted by init and never waits as our zombie.
        close(report.read_end());
        const pid_t grandchild = fork();
        if (grandchild < 0) ReportAndExit(report.write_end(), 3, errno);
        if (grandchild > 0) _exit(0);
        setsid();  // the program outlives the file manager's terminal or session leader
        if (folder && chdir(folder) != 0) ReportAndExit(report.write_end(), 1, errno);
        execv(program.c_str(), args.data());
        ReportAndExit(report.write_end(), 2, errno);
    }

    report.CloseWrite();
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    FailureReport failure{};
    ssize_t got;
    do {
        got = read(report.read_end(), &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return {StartStatus::Started, 0};
    if (got != static_cast<ssize_t>(sizeof failure)) return {StartStatus::ExecFailed, EIO};
    if (failure.step == 1) return {StartStatus::DirectoryFailed, failure.error};
    return {StartStatus::ExecFailed, failure.error};
}

}  // namespace quavrel::shell
