// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CPU time the benchmark process has used so far, for the programs that time a step
// apart from the rest of their run.
#include <ctime>

namespace quavrel::bench {

inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace quavrel::bench
