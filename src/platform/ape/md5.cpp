// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/md5.h"

#include <new>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

namespace quavrel::ape {

void Md5::Free::operator()(AVMD5* context) const { av_free(context); }

Md5::Md5() : context_(av_md5_alloc()) {
    if (!context_) throw std::bad_alloc();
    av_md5_init(context_.get());
}

void Md5::Update(const void* data, std::size_t bytes) {
    av_md5_update(context_.get(), static_cast<const std::uint8_t*>(data), bytes);
}

Md5::Digest Md5::Final() {
    Digest digest{};
    av_md5_final(context_.get(), digest.data());
    return digest;
}

void Md5::Reset() { av_md5_init(context_.get()); }

}  // namespace quavrel::ape
