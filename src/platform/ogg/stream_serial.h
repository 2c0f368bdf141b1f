#pragma once
// The serial number of an Ogg stream, taken from its first audio block (FNV-1a over at most
// its first 64 KiB), never a random one: the same PCM gives the same file, so a run can be
// repeated byte for byte (several workers, several formats from one rendering).
#include <cstddef>
#include <cstdint>

namespace quavrel {

int OggSerialOf(const void* firstBlock, std::size_t bytes);

}  // namespace quavrel
