// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interrupt.h"

#include <pthread.h>

#include <csignal>

namespace quavrel::cli {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<std::atomic<bool>*> cancelFlag{nullptr};
struct sigaction oldInt {}, oldTerm {};
pthread_t mainThread;

static_assert(std::atomic<bool>::is_always_lock_free, "flags must be safe to set from a signal handler");

extern "C" void OnSignal(int signal) {
    interrupted.store(true);
    if (auto* cancel = cancelFlag.load()) cancel->store(true);
    // A blocking call of the main thread (an open waiting for a FIFO's other end) ends
    // with EINTR only when the signal lands on that thread: pass it on.
    if (signal != 0 && !pthread_equal(pthread_self(), mainThread)) pthread_kill(mainThread, signal);
}

}  // namespace

InterruptHandler::InterruptHandler(std::atomic<bool>& cancel) {
    interrupted = false;
    cancelFlag = &cancel;
    mainThread = pthread_self();
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a blocking step interrupted by the signal returns EINTR and ends.
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
}

InterruptHandler::~InterruptHandler() {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    cancelFlag = nullptr;
}

bool InterruptHandler::Interrupted() { return interrupted.load(); }

void InterruptHandler::Raise() { OnSignal(0); }

}  // namespace quavrel::cli
