// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl-C and SIGTERM stop a run cleanly: the handler raises flags; the batch sees its
// cancel flag between blocks, so the files in progress end as "Canceled" and their partial
// outputs are deleted before the program exits with 130. The handler does not restart
// system calls, so a step blocked in one (an open waiting for a FIFO) ends at once.
#include <atomic>

namespace quavrel::cli {

class InterruptHandler {
public:
    // Installs the handlers for SIGINT and SIGTERM; the destructor puts the old ones back.
    // `cancel` is raised together with Interrupted().
    explicit InterruptHandler(std::atomic<bool>& cancel);
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    static bool Interrupted();
    // Raises the flags as a signal would (for tests and for callers that stop a run).
    static void Raise();
};

}  // namespace quavrel::cli
