// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/sha256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/files/regular_file.h"

namespace quavrel {

namespace {
// Large reads keep the system calls few; the digest itself runs at over 1 GB/s.
constexpr std::size_t ReadBlock = std::size_t{1} << 20;
}  // namespace

void Sha256::ContextFree::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    failed_ = !context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1;
}

void Sha256::add(const void* data, std::size_t bytes) {
    if (failed_ || bytes == 0) return;
    failed_ = EVP_DigestUpdate(context_.get(), data, bytes) != 1;
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (failed_ || EVP_DigestFinal_ex(context_.get(), digest, &length) != 1) {
        failed_ = true;
        return {};
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0xF];
    }
    return out;
}

std::optional<std::string> Sha256::OfFile(const std::string& path) {
    RegularFile file(path);
    if (!file.ok()) return std::nullopt;
    Sha256 digest;
    std::vector<unsigned char> block(std::min<std::uint64_t>(ReadBlock, file.size()));
    for (std::uint64_t offset = 0; offset < file.size();) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), file.size() - offset));
        if (!file.readAt(offset, block.data(), count)) return std::nullopt;
        digest.add(block.data(), count);
        offset += count;
    }
    std::string hex = digest.hex();
    if (hex.empty()) return std::nullopt;
    return hex;
}

}  // namespace quavrel
