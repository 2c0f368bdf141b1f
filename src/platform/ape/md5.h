// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MD5 (RFC 1321) through libavutil, fed in pieces. The file descriptor carries one over the
// stored data, the header and the seek table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

struct AVMD5;

namespace quavrel::ape {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    Md5();
    void Update(const void* data, std::size_t bytes);
    // Pads and returns the digest; the object must be reset before it is used again.
    Digest Final();
    void Reset();

private:
    struct Free {
        void operator()(AVMD5* context) const;
    };
    std::unique_ptr<AVMD5, Free> context_;
};

}  // namespace quavrel::ape
