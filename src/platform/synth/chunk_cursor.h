// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A forward cursor over one chunk of a MIDI file, read through a small window of at most
// `windowBytes`, so that a reader never holds more of the file than its windows: the
// memory of parsing is the song it stores, not the file. Never reads outside the chunk.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/byte_source.h"

namespace quavrel {

class ChunkCursor {
public:
    ChunkCursor(ByteSource& source, std::uint64_t start, std::size_t size, std::size_t windowBytes);

    bool atEnd() const { return pos_ >= size_; }
    std::size_t remaining() const { return size_ - pos_; }
    std::size_t offset() const { return pos_; }
    // The position in the whole file (the source).
    std::uint64_t fileOffset() const { return start_ + pos_; }
    // The next byte; nullopt at the end of the chunk or when the read failed (failed()).
    std::optional<std::uint8_t> byte() {
        if (pos_ - windowAt_ < window_.size()) return window_[pos_++ - windowAt_];
        return slowByte();
    }
    // Moves `count` bytes on; false (cursor unchanged) when fewer remain.
    bool skip(std::size_t count);
    // Appends the next `count` bytes to `out`; false when fewer remain or the read failed.
    bool append(std::size_t count, std::vector<std::uint8_t>& out);
    bool append(std::size_t count, std::string& out);
    // Variable-length quantity of at most four bytes. nullopt when the data ends inside
    // it; `invalid` set when a fifth byte would be needed.
    std::optional<std::uint32_t> vlq(bool& invalid);
    // A read of the source failed: the data ends here for another reason than the chunk's end.
    bool failed() const { return failed_; }
    const std::string& failure() const { return source_->error(); }
    // Frees the window (the track has ended).
    void release() { std::vector<std::uint8_t>().swap(window_); }

private:
    std::optional<std::uint8_t> slowByte();
    bool fill();  // loads the window at pos_
    template <class Out>
    bool appendTo(std::size_t count, Out& out);

    ByteSource* source_;
    std::uint64_t start_;
    std::size_t size_;
    std::size_t windowBytes_;
    std::size_t pos_ = 0;
    std::size_t windowAt_ = 0;  // chunk offset of window_[0]
    std::vector<std::uint8_t> window_;
    bool failed_ = false;
};

}  // namespace quavrel
