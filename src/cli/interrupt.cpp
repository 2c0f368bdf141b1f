// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interrupt.h"

#include <pthread.h>

#include <csignal>

#include "cli/exit_codes.h"

namespace quavrel::cli {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> firstSignal{0};
std::atomic<std::atomic<bool>*> cancelFlag{nullptr};
pthread_t mainThread;

struct Handled {
    int signal;
    bool keepIgnored;  // left ignored when the caller ignores it (nohup, a shell's choice)
    struct sigaction old;
    bool installed;
};
Handled handled[] = {
    {SIGINT, false, {}, false},
    {SIGTERM, false, {}, false},
    {SIGHUP, true, {}, false},
    {SIGPIPE, true, {}, false},
};

static_assert(std::atomic<bool>::is_always_lock_free, "flags must be safe to set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "flags must be safe to set from a signal handler");

void Stop(int signal) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    interrupted.store(true);
    if (auto* cancel = cancelFlag.load()) cancel->store(true);
}

extern "C" void OnSignal(int signal) {
    Stop(signal);
    // A blocking call of the main thread (an open waiting for a FIFO's other end) ends
    // with EINTR only when the signal lands on that thread: pass it on.
    if (!pthread_equal(pthread_self(), mainThread)) pthread_kill(mainThread, signal);
}

}  // namespace

InterruptHandler::InterruptHandler(std::atomic<bool>& cancel) {
    interrupted = false;
    firstSignal = 0;
    cancelFlag = &cancel;
    mainThread = pthread_self();
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a blocking step interrupted by the signal returns EINTR and ends.
    sa.sa_flags = 0;
    for (Handled& h : handled) {
        h.installed = false;
        if (sigaction(h.signal, nullptr, &h.old) != 0) continue;
        if (h.keepIgnored && h.old.sa_handler == SIG_IGN) continue;
        h.installed = sigaction(h.signal, &sa, nullptr) == 0;
    }
}

InterruptHandler::~InterruptHandler() {
    for (Handled& h : handled)
        if (h.installed) sigaction(h.signal, &h.old, nullptr);
    cancelFlag = nullptr;
}

bool InterruptHandler::Interrupted() { return interrupted.load(); }

int InterruptHandler::ExitCode() {
    const int signal = firstSignal.load();
    return signal > 0 ? ExitForSignal(signal) : ExitInterrupted;
}

void InterruptHandler::Raise() { Stop(SIGINT); }

}  // namespace quavrel::cli
