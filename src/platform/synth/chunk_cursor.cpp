// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/chunk_cursor.h"

#include <algorithm>

namespace quavrel {

ChunkCursor::ChunkCursor(ByteSource& source, std::uint64_t start, std::size_t size, std::size_t windowBytes)
    : source_(&source), start_(start), size_(size), windowBytes_(std::max<std::size_t>(windowBytes, 1)) {}

bool ChunkCursor::fill() {
    if (failed_ || pos_ >= size_) return false;
    // The window is only as large as what is left of the chunk.
    const std::size_t count = std::min(windowBytes_, size_ - pos_);
    window_.resize(count);
    windowAt_ = pos_;
    if (!source_->readAt(start_ + pos_, window_.data(), count)) {
        window_.clear();
        failed_ = true;
        return false;
    }
    return true;
}

std::optional<std::uint8_t> ChunkCursor::slowByte() {
    if (!fill()) return std::nullopt;
    return window_[pos_++ - windowAt_];
}

bool ChunkCursor::skip(std::size_t count) {
    if (count > remaining()) return false;
    pos_ += count;
    return true;
}

template <class Out>
bool ChunkCursor::appendTo(std::size_t count, Out& out) {
    if (count > remaining() || failed_) return false;
    const std::size_t base = out.size();
    out.resize(base + count);
    auto* into = reinterpret_cast<std::uint8_t*>(out.data()) + base;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t inWindow = pos_ - windowAt_ < window_.size() ? window_.size() - (pos_ - windowAt_) : 0;
        if (inWindow > 0) {
            const std::size_t n = std::min(inWindow, count - done);
            std::copy_n(window_.begin() + static_cast<std::ptrdiff_t>(pos_ - windowAt_), n, into + done);
            pos_ += n;
            done += n;
        } else if (count - done >= windowBytes_) {
            // A long body goes straight to its place, not through the window.
            if (!source_->readAt(start_ + pos_, into + done, count - done)) {
                failed_ = true;
                out.resize(base);
                return false;
            }
            pos_ += count - done;
            done = count;
        } else if (!fill()) {
            out.resize(base);
            return false;
        }
    }
    return true;
}

bool ChunkCursor::append(std::size_t count, std::vector<std::uint8_t>& out) { return appendTo(count, out); }
bool ChunkCursor::append(std::size_t count, std::string& out) { return appendTo(count, out); }

std::optional<std::uint32_t> ChunkCursor::vlq(bool& invalid) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        auto b = byte();
        if (!b) return std::nullopt;
        value = (value << 7) | (*b & 0x7F);
        if (!(*b & 0x80)) return value;
    }
    invalid = true;
    return std::nullopt;
}

}  // namespace quavrel
