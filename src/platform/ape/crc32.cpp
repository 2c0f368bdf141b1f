// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/crc32.h"

extern "C" {
#include <libavutil/crc.h>
}

namespace quavrel::ape {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t bytes) {
    // libavutil's table-driven CRC over the reflected polynomial; the ones in and out are ours.
    // av_crc reads its buffer even for no bytes: an empty block has the CRC 0 by definition.
    if (bytes == 0) return 0;
    return av_crc(av_crc_get_table(AV_CRC_32_IEEE_LE), 0xFFFFFFFFu, data, bytes) ^ 0xFFFFFFFFu;
}

}  // namespace quavrel::ape
