// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/whole_io.h"

#include <unistd.h>

#include <cerrno>

namespace quavrel {

namespace {
template <class Step>
IoOutcome Whole(std::size_t count, Step step) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {false, errno, false};
        if (n == 0) return {false, 0, true};
        done += static_cast<std::size_t>(n);
    }
    return {};
}
}  // namespace

IoOutcome ReadWhole(int fd, void* into, std::size_t count, std::int64_t offset) {
    auto* p = static_cast<char*>(into);
    return Whole(count, [&](std::size_t done) {
        return ::pread(fd, p + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

IoOutcome WriteWhole(int fd, const void* data, std::size_t count, std::int64_t offset) {
    const auto* p = static_cast<const char*>(data);
    return Whole(count, [&](std::size_t done) {
        if (offset < 0) return ::write(fd, p + done, count - done);
        return ::pwrite(fd, p + done, count - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

}  // namespace quavrel
