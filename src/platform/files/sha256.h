// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 (FIPS 180-4) of a byte stream or a file, as lower-case hex. libcrypto computes it,
// with the CPU's SHA instructions where it has them: a large SoundFont is hashed in a
// fraction of the time a portable loop takes.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct evp_md_ctx_st;  // libcrypto's EVP_MD_CTX, kept out of this header

namespace quavrel {

class Sha256 {
public:
    Sha256();
    void add(const void* data, std::size_t bytes);
    // Finishes the digest; add() must not follow. Empty when libcrypto failed (it only
    // does when memory runs out).
    std::string hex();

    // The digest of the regular file at `path`; nullopt when it cannot be read. A FIFO or
    // device is refused without being opened for reading, so it cannot block.
    static std::optional<std::string> OfFile(const std::string& path);

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
    bool failed_ = false;
};

}  // namespace quavrel
