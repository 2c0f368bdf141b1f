#pragma once
// MD5 (RFC 1321), fed in pieces. The file descriptor carries one over the stored data,
// the header and the seek table.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quavrel::ape {

class Md5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    void Update(const void* data, std::size_t bytes);
    // Pads and returns the digest; the object must be reset before it is used again.
    Digest Final();
    void Reset() { *this = Md5(); }

private:
    void Transform(const std::uint8_t* block);

    std::array<std::uint32_t, 4> state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    std::uint64_t totalBytes_ = 0;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
};

}  // namespace quavrel::ape
