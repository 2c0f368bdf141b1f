// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes read at given offsets, from memory or from an open file, so that a reader can go
// through a large file in small windows instead of holding all of it at once.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace quavrel {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly `count` bytes at `offset` into `out`; false (error() says why) when
    // they cannot be read, also when the source has become shorter meanwhile.
    virtual bool readAt(std::uint64_t offset, void* out, std::size_t count) = 0;
    virtual const std::string& error() const = 0;
};

// A buffer the caller keeps alive.
class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    bool readAt(std::uint64_t offset, void* out, std::size_t count) override {
        if (offset > bytes_.size() || count > bytes_.size() - offset) {
            error_ = "read past the end of the data";
            return false;
        }
        if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }
    const std::string& error() const override { return error_; }

private:
    std::string_view bytes_;
    std::string error_;
};

}  // namespace quavrel
