// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace quavrel::test {

namespace {

// An id far above those that distributions hand out to accounts. In a user namespace (a
// rootless container) only the ids of /proc/self/{uid,gid}_map exist: then the highest of
// those that is not root.
unsigned ThrowawayIdIn(const char* mapFile) {
    constexpr unsigned Preferred = 2000000123;
    unsigned highest = 0;
    std::ifstream map(mapFile);
    for (unsigned long inside = 0, outside = 0, count = 0; map >> inside >> outside >> count;) {
        if (Preferred >= inside && Preferred - inside < count) return Preferred;
        if (count > 0 && inside + count - 1 > highest) highest = static_cast<unsigned>(inside + count - 1);
    }
    return highest > 0 ? highest : Preferred;
}

const uid_t ThrowawayUid = ThrowawayIdIn("/proc/self/uid_map");
const gid_t ThrowawayGid = ThrowawayIdIn("/proc/self/gid_map");

bool IsRoot() { return geteuid() == 0; }

void Own(const std::filesystem::path& path) {
    if (::lchown(path.c_str(), ThrowawayUid, ThrowawayGid) != 0)
        throw std::filesystem::filesystem_error("lchown", path, std::error_code(errno, std::generic_category()));
}

}  // namespace

void GiveToCheckingUser(const std::string& path) {
    if (!IsRoot()) return;
    Own(path);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) Own(entry.path());
}

std::string RunAsCheckingUser(const std::function<std::string()>& check) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string failure;
        if (IsRoot() && (::setgroups(0, nullptr) != 0 || ::setresgid(ThrowawayGid, ThrowawayGid, ThrowawayGid) != 0 ||
                         ::setresuid(ThrowawayUid, ThrowawayUid, ThrowawayUid) != 0)) {
            failure = "could not become the throwaway user";
        } else {
            try {
                failure = check();
            } catch (const std::exception& e) {
                failure = std::string("exception: ") + e.what();
            }
        }
        for (std::size_t done = 0; done < failure.size();) {
            const ssize_t n = ::write(pipeFds[1], failure.data() + done, failure.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // No exit handlers: the parent's test framework and leak checker belong to the parent.
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string failure;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) failure.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return failure + " (the check died with signal " + std::to_string(WTERMSIG(status)) + ")";
    if (WEXITSTATUS(status) != 0 && failure.empty()) return "the check failed without a reason";
    return failure;
}

}  // namespace quavrel::test
