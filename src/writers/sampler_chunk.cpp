// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/sampler_chunk.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace quavrel {

namespace {

constexpr std::size_t SamplerHeaderBytes = 36;
constexpr std::size_t SampleLoopBytes = 24;
constexpr std::uint32_t UnityNoteMiddleC = 60;

std::uint32_t LE32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t{u[0]} | (std::uint32_t{u[1]} << 8) | (std::uint32_t{u[2]} << 16) | (std::uint32_t{u[3]} << 24);
}

void PutLE32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t Clamp32(std::int64_t v) {
    return static_cast<std::uint32_t>(v < 0 ? 0 : v > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : v);
}

}  // namespace

bool AppendSamplerChunk(const char* path, const LoopSamples& loop) {
    if (loop.length <= 0) return true;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return false;
    std::array<char, 12> head{};
    if (!file.read(head.data(), head.size())) return false;
    const std::string_view magic(head.data(), 4);
    if (magic == "RF64") return true;
    if (magic != "RIFF" || std::string_view(head.data() + 8, 4) != "WAVE") return false;
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(file.tellg());
    // The sample rate, from the format chunk; the walk must end exactly at the file's end.
    std::uint32_t rate = 0;
    std::uint64_t pos = 12;
    while (pos + 8 <= size) {
        std::array<char, 16> chunk{};
        file.seekg(static_cast<std::streamoff>(pos));
        if (!file.read(chunk.data(), 8)) return false;
        const std::uint32_t len = LE32(chunk.data() + 4);
        if (std::string_view(chunk.data(), 4) == "fmt " && len >= 8) {
            if (!file.read(chunk.data() + 8, 8)) return false;
            rate = LE32(chunk.data() + 12);
        }
        pos += 8 + std::uint64_t{len} + (len & 1);
    }
    if (pos != size || rate == 0 || size + 8 + SamplerHeaderBytes + SampleLoopBytes > 0xFFFFFFFFULL) return false;

    std::string body;
    PutLE32(body, 0);                                                     // manufacturer
    PutLE32(body, 0);                                                     // product
    PutLE32(body, static_cast<std::uint32_t>(1000000000ULL / rate));     // sample period, ns
    PutLE32(body, UnityNoteMiddleC);
    PutLE32(body, 0);                                                     // pitch fraction
    PutLE32(body, 0);                                                     // SMPTE format
    PutLE32(body, 0);                                                     // SMPTE offset
    PutLE32(body, 1);                                                     // one loop
    PutLE32(body, 0);                                                     // no sampler data
    PutLE32(body, 0);                                                     // cue point id
    PutLE32(body, 0);                                                     // forward
    PutLE32(body, Clamp32(loop.start));
    PutLE32(body, Clamp32(loop.start + loop.length - 1));                 // last frame, inclusive
    PutLE32(body, 0);                                                     // fraction
    PutLE32(body, 0);                                                     // play forever
    std::string chunk = "smpl";
    PutLE32(chunk, static_cast<std::uint32_t>(body.size()));
    chunk += body;
    file.clear();
    file.seekp(static_cast<std::streamoff>(size));
    if (!file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return false;
    std::string riffSize;
    PutLE32(riffSize, static_cast<std::uint32_t>(size + chunk.size() - 8));
    file.seekp(4);
    return static_cast<bool>(file.write(riffSize.data(), 4)) && static_cast<bool>(file.flush());
}

}  // namespace quavrel
