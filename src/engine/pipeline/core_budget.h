// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CoreBudget: the machine's cores as conversions use them. A batch worker holds one core
// for as long as it converts (whatever the count: the workers are what the user asked for);
// an encoder thread beside a worker only takes a core that is free, so the pipeline never
// adds a busy thread beyond the cores the machine has. Thread-safe.
#include <atomic>

namespace quavrel {

class CoreBudget {
public:
    explicit CoreBudget(int cores) : free_(cores) {}
    // The process-wide budget: the cores this process may run on (its affinity mask).
    static CoreBudget& Machine();

    void hold() { free_.fetch_sub(1); }
    void release() { free_.fetch_add(1); }
    // Takes a free core for an extra thread; false when none is free.
    bool tryTake();
    int freeCores() const { return free_.load(); }

private:
    std::atomic<int> free_;
};

// Holds one core of `budget` for its lifetime (a batch worker).
class HeldCore {
public:
    explicit HeldCore(CoreBudget& budget) : budget_(budget) { budget_.hold(); }
    ~HeldCore() { budget_.release(); }
    HeldCore(const HeldCore&) = delete;
    HeldCore& operator=(const HeldCore&) = delete;

private:
    CoreBudget& budget_;
};

}  // namespace quavrel
