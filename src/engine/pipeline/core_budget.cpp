// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/pipeline/core_budget.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace quavrel {

namespace {

// The cores this process may run on: its affinity mask (taskset, cgroups' cpusets), else
// what the machine reports.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

CoreBudget& CoreBudget::Machine() {
    static CoreBudget machine(UsableCores());
    return machine;
}

bool CoreBudget::tryTake() {
    int now = free_.load();
    while (now > 0) {
        if (free_.compare_exchange_weak(now, now - 1)) return true;
    }
    return false;
}

}  // namespace quavrel
