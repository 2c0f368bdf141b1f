#pragma once
// SHA-256 (FIPS 180-4) of a byte stream or a file, as lower-case hex.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quavrel {

class Sha256 {
public:
    Sha256();
    void add(const void* data, std::size_t bytes);
    std::string hex();  // finishes the digest; add() must not follow

    // The digest of the file at `path`; nullopt when it cannot be read.
    static std::optional<std::string> OfFile(const std::string& path);

private:
    void block(const std::uint8_t* p);
    std::uint32_t h_[8];
    std::uint8_t buffer_[64];
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

}  // namespace quavrel
