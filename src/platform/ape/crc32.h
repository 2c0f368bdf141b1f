// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common CRC-32 (reflected polynomial 0xEDB88320, initial value and final XOR all ones),
// as every frame carries it over its raw PCM bytes.
#include <cstddef>
#include <cstdint>

namespace quavrel::ape {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t bytes);

}  // namespace quavrel::ape
