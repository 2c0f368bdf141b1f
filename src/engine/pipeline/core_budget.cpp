#include "engine/pipeline/core_budget.h"

#include <algorithm>
#include <thread>

namespace quavrel {

CoreBudget& CoreBudget::Machine() {
    static CoreBudget machine(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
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
