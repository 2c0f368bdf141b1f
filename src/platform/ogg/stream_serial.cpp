#include "platform/ogg/stream_serial.h"

#include <algorithm>

namespace quavrel {

int OggSerialOf(const void* firstBlock, std::size_t bytes) {
    const auto* data = static_cast<const std::uint8_t*>(firstBlock);
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < std::min<std::size_t>(bytes, 65536); ++i) hash = (hash ^ data[i]) * 16777619u;
    return static_cast<int>(hash & 0x7fffffff);
}

}  // namespace quavrel
