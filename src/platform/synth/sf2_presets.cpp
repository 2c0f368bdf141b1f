// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/sf2_presets.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/files/regular_file.h"
#include "platform/synth/sf2_info.h"

namespace quavrel {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Record sizes and generator numbers of the SoundFont 2 format.
constexpr std::size_t PresetHeaderBytes = 38, BagBytes = 4, GenBytes = 4, InstHeaderBytes = 22;
constexpr int GenKeyRange = 43, GenInstrument = 41, GenSampleId = 53;
// The preset tables of the largest fonts are a few megabytes; more is no SoundFont.
constexpr std::uint32_t MaxTableBytes = 64u << 20;

std::uint32_t LE32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t LE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }

bool ReadAt(std::FILE* f, std::uint64_t pos, void* out, std::size_t n) {
    return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

using Bytes = std::string;
using Keys = std::bitset<128>;

Keys Range(int low, int high) {
    Keys keys;
    for (int k = std::max(0, low); k <= std::min(127, high); ++k) keys.set(static_cast<std::size_t>(k));
    return keys;
}

// One zone list (of a preset or an instrument): per zone its key range and the index its
// terminal generator names (an instrument, or a sample); -1 for a zone without one.
struct Zone {
    Keys keys;
    bool ranged = false;
    int target = -1;
};

class Tables {
public:
    explicit Tables(std::map<std::string, Bytes> chunks) : c_(std::move(chunks)) {}

    // Only the terminal preset header: a well-formed font that offers nothing to play.
    bool presetless() const { return c_.count("phdr") && count("phdr", PresetHeaderBytes) == 1; }

    bool complete() const {
        for (const char* id : {"phdr", "pbag", "pgen", "inst", "ibag", "igen"})
            if (!c_.count(id)) return false;
        return count("phdr", PresetHeaderBytes) >= 2 && count("inst", InstHeaderBytes) >= 1 &&
               count("pbag", BagBytes) >= 1 && count("ibag", BagBytes) >= 1;
    }

    std::vector<SoundFontPreset> presets() const {
        std::vector<SoundFontPreset> out;
        const std::size_t presetCount = count("phdr", PresetHeaderBytes) - 1;  // less the terminal record
        for (std::size_t p = 0; p < presetCount; ++p) {
            const unsigned char* h = record("phdr", PresetHeaderBytes, p);
            const unsigned char* next = record("phdr", PresetHeaderBytes, p + 1);
            SoundFontPreset preset;
            preset.name.assign(reinterpret_cast<const char*>(h), strnlen(reinterpret_cast<const char*>(h), 20));
            preset.name = SoundFontTextToUtf8(preset.name);
            preset.program = LE16(h + 20);
            preset.bank = LE16(h + 22);
            for (const Zone& z : zones("pbag", "pgen", LE16(h + 24), LE16(next + 24), GenInstrument))
                if (z.target >= 0) preset.keys |= z.keys & instrumentKeys(static_cast<std::size_t>(z.target));
            out.push_back(std::move(preset));
        }
        return out;
    }

private:
    std::size_t count(const char* id, std::size_t bytes) const {
        const auto it = c_.find(id);
        return it == c_.end() ? 0 : it->second.size() / bytes;
    }
    const unsigned char* record(const char* id, std::size_t bytes, std::size_t i) const {
        return reinterpret_cast<const unsigned char*>(c_.at(id).data() + i * bytes);
    }

    // The zones of bags first..last (exclusive) of `bagId`, their generators in `genId`,
    // `terminal` the generator that ends a local zone.
    std::vector<Zone> zones(const char* bagId, const char* genId, std::size_t first, std::size_t last,
                            int terminal) const {
        std::vector<Zone> out;
        const std::size_t bags = count(bagId, BagBytes), gens = count(genId, GenBytes);
        if (last > bags - 1) last = bags - 1;  // the terminal bag only ends the last zone
        Zone global;
        for (std::size_t b = first; b < last; ++b) {
            std::size_t g = LE16(record(bagId, BagBytes, b));
            std::size_t gEnd = std::min<std::size_t>(LE16(record(bagId, BagBytes, b + 1)), gens);
            Zone z;
            for (; g < gEnd; ++g) {
                const unsigned char* gen = record(genId, GenBytes, g);
                const int op = LE16(gen);
                if (op == GenKeyRange) {
                    z.keys = Range(gen[2], gen[3]);
                    z.ranged = true;
                } else if (op == terminal) {
                    z.target = LE16(gen + 2);
                    break;  // generators after the terminal one are ignored
                }
            }
            if (z.target < 0) {
                if (b == first) global = z;  // a first zone without a target is the global one
                continue;                    // any other such zone is ignored
            }
            if (!z.ranged) z.keys = global.ranged ? global.keys : Range(0, 127);
            out.push_back(z);
        }
        return out;
    }

    Keys instrumentKeys(std::size_t i) const {
        const std::size_t instruments = count("inst", InstHeaderBytes);
        if (i + 1 >= instruments) return {};  // the terminal record, or past it
        const auto cached = cache_.find(i);
        if (cached != cache_.end()) return cached->second;
        Keys keys;
        const std::size_t first = LE16(record("inst", InstHeaderBytes, i) + 20);
        const std::size_t last = LE16(record("inst", InstHeaderBytes, i + 1) + 20);
        for (const Zone& z : zones("ibag", "igen", first, last, GenSampleId)) keys |= z.keys;
        return cache_[i] = keys;
    }

    std::map<std::string, Bytes> c_;
    mutable std::map<std::size_t, Keys> cache_;
};

}  // namespace

SoundFontPresets ReadSoundFontPresets(const std::string& path) {
    SoundFontPresets result;
    auto fail = [&](const std::string& why) {
        result.ok = false;
        result.error = why;
        result.presets.clear();
        return result;
    };
    RegularFile regular(path);
    File f(regular.ok() ? regular.releaseToStream() : nullptr);
    if (!f) return fail("Cannot open the SoundFont file: " + regular.error());
    if (fseeko(f.get(), 0, SEEK_END) != 0) return fail("Cannot read the SoundFont file");
    const auto fileSize = static_cast<std::uint64_t>(ftello(f.get()));
    unsigned char head[12];
    if (fileSize < 12 || !ReadAt(f.get(), 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "sfbk", 4) != 0)
        return fail("Not a SoundFont file");
    const std::uint64_t end = std::min<std::uint64_t>(fileSize, std::uint64_t{LE32(head + 4)} + 8);
    std::map<std::string, Bytes> chunks;
    for (std::uint64_t pos = 12; pos + 12 <= end;) {
        unsigned char chunk[12];
        if (!ReadAt(f.get(), pos, chunk, 12)) break;
        const std::uint32_t len = LE32(chunk + 4);
        const std::uint64_t chunkEnd = pos + 8 + len;
        if (chunkEnd > end) return fail("The SoundFont file is truncated");
        if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "pdta", 4) == 0) {
            for (std::uint64_t sub = pos + 12; sub + 8 <= chunkEnd;) {
                unsigned char sh[8];
                if (!ReadAt(f.get(), sub, sh, 8)) return fail("Cannot read the SoundFont file");
                const std::uint32_t slen = LE32(sh + 4);
                if (sub + 8 + slen > chunkEnd || slen > MaxTableBytes) return fail("The SoundFont's preset tables are damaged");
                Bytes bytes(slen, '\0');
                if (slen > 0 && !ReadAt(f.get(), sub + 8, bytes.data(), slen)) return fail("Cannot read the SoundFont file");
                chunks[std::string(reinterpret_cast<char*>(sh), 4)] = std::move(bytes);
                sub += 8 + std::uint64_t{slen} + (slen & 1);
            }
        }
        // Sample data is skipped over, whatever its size.
        pos = chunkEnd + (len & 1);
    }
    const Tables tables(std::move(chunks));
    if (tables.presetless()) return fail("The SoundFont has no presets");
    if (!tables.complete()) return fail("The SoundFont has no complete preset tables");
    result.presets = tables.presets();
    result.ok = true;
    return result;
}

}  // namespace quavrel
