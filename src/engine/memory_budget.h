// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Admission of files to the workers of a batch by memory: each file reserves what its
// reading may take (ReaderMemoryEstimate) before it starts, and waits while the others'
// reservations leave no room, so that N workers on N huge files cannot together exhaust
// the memory. A file is always admitted when nothing else is reserved: one file alone
// runs as it would with one worker.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace quavrel {

class MemoryBudget {
public:
    explicit MemoryBudget(std::uint64_t limitBytes) : limit_(limitBytes) {}

    // Reserves `bytes` when they fit (or nothing is reserved); false otherwise.
    bool tryAcquire(std::uint64_t bytes);
    // Waits until tryAcquire succeeds or `cancel` is raised; false when cancelled.
    bool acquire(std::uint64_t bytes, const std::atomic<bool>& cancel);
    void release(std::uint64_t bytes);

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::uint64_t limit_;
    std::uint64_t held_ = 0;
};

// What reading the MIDI file `path` may take at most: the parser's bound (8 times the
// file's size and a constant, ParseMemoryBound) and a synthesiser. A file that cannot be measured counts as the
// largest MIDI file accepted.
std::uint64_t ReaderMemoryEstimate(const std::string& path);

// The budget of a batch: half the memory the system has available now (MemAvailable),
// and at least enough for one largest MIDI file.
std::uint64_t BatchMemoryBudget();

}  // namespace quavrel
