// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C, SIGTERM, a hang-up (a closed terminal, a dropped ssh session) and SIGPIPE (the
// reader of stdout went away: `quavrel-convert ... | head -1`) stop a run cleanly: the
// handler raises flags; the batch sees its cancel flag between blocks, so the files in
// progress end as "Canceled" and their partial outputs are deleted before the program
// exits with 128 + the signal's number. The handler does not restart system calls, so a
// step blocked in one (an open waiting for a FIFO) ends at once.
#include <atomic>

namespace quavrel::cli {

class InterruptHandler {
public:
    // Installs the handlers for SIGINT, SIGTERM, SIGHUP and SIGPIPE; the destructor puts the
    // old ones back. A hang-up or SIGPIPE that the caller ignores (nohup) stays ignored.
    // `cancel` is raised together with Interrupted().
    explicit InterruptHandler(std::atomic<bool>& cancel);
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    static bool Interrupted();
    // The exit code of an interrupted run: 128 + the first signal's number (130 for Ctrl-C).
    static int ExitCode();
    // Raises the flags as SIGINT would (for tests and for callers that stop a run).
    static void Raise();
};

}  // namespace quavrel::cli
