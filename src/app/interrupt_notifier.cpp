// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/interrupt_notifier.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace quavrel {

namespace {

std::atomic<int> wakeFd{-1};
constexpr std::size_t MaxRaisedFlags = 4;
std::atomic<std::atomic<bool>*> raisedFlags[MaxRaisedFlags] = {};
struct sigaction oldInt {}, oldTerm {};

static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free, "read from a signal handler");
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) {
    const int saved = errno;
    for (auto& flag : raisedFlags)
        if (std::atomic<bool>* raised = flag.load()) raised->store(true);
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost by a failed write.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd.load(), &byte, 1);
    errno = saved;
}

}  // namespace

InterruptNotifier::InterruptNotifier(std::initializer_list<std::atomic<bool>*> raise, QObject* parent)
    : QObject(parent) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        // No pipe: the signals keep their default action and end the program at once;
        // the outputs' temporaries are then removed by the next run.
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    wakeFd = pipe_[1];
    std::size_t slot = 0;
    for (std::atomic<bool>* flag : raise)
        if (slot < MaxRaisedFlags) raisedFlags[slot++] = flag;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        drain();
        emit interrupted();
    });
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART
    sigaction(SIGINT, &sa, &oldInt);
    sigaction(SIGTERM, &sa, &oldTerm);
}

InterruptNotifier::~InterruptNotifier() {
    if (pipe_[1] < 0) return;
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    wakeFd = -1;
    for (auto& flag : raisedFlags) flag = nullptr;
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void InterruptNotifier::drain() {
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
}

}  // namespace quavrel
