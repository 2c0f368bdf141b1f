// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/memory_budget.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/synth/smf_parser.h"

namespace quavrel {

namespace {
constexpr std::uint64_t MiB = 1024 * 1024;
constexpr std::uint64_t SynthBytes = 32 * MiB;  // one synthesiser and its buffers
}  // namespace

bool MemoryBudget::tryAcquire(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (held_ > 0 && held_ + bytes > limit_) return false;
    held_ += bytes;
    return true;
}

bool MemoryBudget::acquire(std::uint64_t bytes, const std::atomic<bool>& cancel) {
    std::unique_lock lock(mutex_);
    while (held_ > 0 && held_ + bytes > limit_) {
        if (cancel.load()) return false;
        // A cancel raised meanwhile is seen at the next wake-up.
        released_.wait_for(lock, std::chrono::milliseconds(100));
    }
    held_ += bytes;
    return true;
}

void MemoryBudget::release(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        held_ -= std::min(held_, bytes);
    }
    released_.notify_all();
}

std::uint64_t ReaderMemoryEstimate(const std::string& path) {
    struct stat st {};
    std::uint64_t size = MaxMidiFileBytes;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        size = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), MaxMidiFileBytes);
    return ParseMemoryBound(size) + SynthBytes;
}

std::uint64_t BatchMemoryBudget() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::uint64_t available = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:") available = kib * 1024;
        meminfo.ignore(64, '\n');
    }
    return std::max<std::uint64_t>(available / 2, ParseMemoryBound(MaxMidiFileBytes) + SynthBytes);
}

}  // namespace quavrel
