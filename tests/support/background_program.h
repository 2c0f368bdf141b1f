// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program started in the background, its stdout and stderr into a file, for tests that
// act on it while it runs (signals, kills). The waits are guards against a hang (the test
// fails instead of blocking the suite), not timings.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace quavrel::test {

class BackgroundProgram {
public:
    // argv[0] is the program's path.
    BackgroundProgram(std::vector<std::string> argv, const std::string& log);
    // Kills the program when it is still running.
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // Polls `condition` until it holds; false after `guard`.
    static bool WaitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds guard = std::chrono::minutes(1));
    void signal(int sig);
    // Asleep inside an open (openat on this machine), as a process waiting for the other
    // end of a FIFO is.
    bool blockedInOpen() const;
    // The program has a handler of its own for `sig` installed (its SigCgt mask).
    bool catches(int sig) const;
    // The exit code; -1 when killed by a signal or still running after `guard`.
    int exitCode(std::chrono::milliseconds guard = std::chrono::minutes(1));

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace quavrel::test
