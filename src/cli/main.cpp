// SPDX-License-Identifier: GPL-3.0-or-later
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "cli/convert_command.h"

namespace {

// Cores this process may run on (affinity and cpusets respected).
int AvailableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

quavrel::cli::Terminal DescribeTerminal() {
    quavrel::cli::Terminal t;
    const char* term = std::getenv("TERM");
    t.interactive = isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
    winsize ws{};
    if (t.interactive && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) t.width = ws.ws_col;
    t.errorInteractive = isatty(STDERR_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
    if (t.errorInteractive && ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) t.errorWidth = ws.ws_col;
    t.cores = AvailableCores();
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    return quavrel::cli::RunConvert(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                    DescribeTerminal());
}
