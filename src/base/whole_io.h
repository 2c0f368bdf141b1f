// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole transfers on a file descriptor: a call cut short by a signal (EINTR) is repeated and a
// short count goes on from where it stopped, so callers never write that loop again.
#include <cstddef>
#include <cstdint>

namespace quavrel {

struct IoOutcome {
    bool ok = true;
    int error = 0;          // errno of the call that failed (0 when it moved nothing)
    bool nothing = false;   // a call moved no byte: end of file on a read, a full device on a write
};

// Reads `count` bytes at `offset` (pread).
IoOutcome ReadWhole(int fd, void* into, std::size_t count, std::int64_t offset);
// Writes `count` bytes at `offset` (pwrite), or at the file position when `offset` is negative.
IoOutcome WriteWhole(int fd, const void* data, std::size_t count, std::int64_t offset = -1);

}  // namespace quavrel
