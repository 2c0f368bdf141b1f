#include "cli/interrupt.h"

#include <csignal>

namespace quavrel::cli {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<std::atomic<bool>*> cancelFlag{nullptr};
struct sigaction oldInt {}, oldTerm {};

static_assert(std::atomic<bool>::is_always_lock_free, "flags must be safe to set from a signal handler");

extern "C" void OnSignal(int) {
    interrupted.store(true);
    if (auto* cancel = cancelFlag.load()) cancel->store(true);
}

}  // namespace

InterruptHandler::InterruptHandler(std::atomic<bool>& cancel) {
    interrupted = false;
    cancelFlag = &cancel;
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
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
