// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/sf2_info.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/files/regular_file.h"

namespace quavrel {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::uint32_t PresetHeaderBytes = 38;
constexpr std::uint32_t SampleHeaderBytes = 46;
constexpr std::uint32_t MaxNameBytes = 256;
constexpr std::uint16_t CompressedSampleFlag = 0x10;  // Ogg Vorbis data, version 3 fonts only
constexpr std::uint16_t RomSampleFlag = 0x8000;       // data in a sound card's ROM, none in the file

std::uint32_t LE32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::uint16_t LE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[1] << 8 | p[0]); }

bool ReadAt(std::FILE* f, std::uint64_t pos, void* out, std::size_t n) {
    return fseeko(f, static_cast<off_t>(pos), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + extra;
    }
    return true;
}

// SoundFont names are 8-bit text; most are ASCII, older ones Latin-1.
std::string ToUtf8(const std::string& s) {
    if (ValidUtf8(s)) return s;
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool PlausibleId(const unsigned char* id) {
    for (int i = 0; i < 4; ++i)
        if (!std::isalnum(id[i]) && id[i] != ' ') return false;
    return true;
}

// Where the chunk after one of `len` bytes ending at `chunkEnd` starts. An odd chunk is
// followed by a zero pad byte; some writers of compressed fonts leave it out, so a
// non-zero "pad" that begins a chunk name means the next chunk starts right there.
std::uint64_t NextChunk(std::FILE* f, std::uint64_t chunkEnd, std::uint32_t len) {
    if ((len & 1) == 0) return chunkEnd;
    unsigned char id[4];
    if (ReadAt(f, chunkEnd, id, 4) && id[0] != 0 && PlausibleId(id)) return chunkEnd;
    return chunkEnd + 1;
}

// A name field of `n` bytes: up to its first NUL, as UTF-8.
std::string NameField(const unsigned char* p, std::size_t n) {
    std::string name(reinterpret_cast<const char*>(p), n);
    name.resize(std::min(name.find('\0'), name.size()));
    return ToUtf8(name);
}

struct Span {
    std::uint64_t pos = 0;  // of the payload
    std::uint32_t size = 0;
    bool found = false;
};

// The sample headers against the sample data. Compressed samples are checked by the rules
// of version 3 fonts: their start and end are byte offsets of one Ogg stream inside the
// sample data (end exclusive), so both must lie inside it and the stream must begin with
// the Ogg capture pattern. Their loop points count decoded points from the sample's own
// start and cannot be checked without decoding; the synthesiser clamps them once decoded.
// Uncompressed samples (in either version) are left to the synthesiser's own checks,
// which silence a bad one rather than refuse the font; those whose points lie past the
// end of the sample data are counted into `silentSamples`, so that the silence can be
// explained.
std::string CheckSampleHeaders(std::FILE* f, const Span& shdr, const Span& smpl, int version,
                               std::uint32_t& silentSamples, std::uint32_t& samples) {
    if (shdr.size % SampleHeaderBytes != 0 || shdr.size < SampleHeaderBytes) return "The SoundFont's sample list is damaged";
    const std::uint32_t count = shdr.size / SampleHeaderBytes - 1;  // less the terminal record
    samples = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        unsigned char h[SampleHeaderBytes];
        if (!ReadAt(f, shdr.pos + std::uint64_t{i} * SampleHeaderBytes, h, sizeof h)) return "Cannot read the SoundFont file";
        const std::uint16_t type = LE16(h + 44);
        if (type & RomSampleFlag) continue;
        if (!(type & CompressedSampleFlag)) {
            const std::uint64_t points = smpl.found ? smpl.size / 2 : 0;  // 16-bit sample points
            if (LE32(h + 24) > points || LE32(h + 20) >= LE32(h + 24)) ++silentSamples;
            continue;
        }
        std::string name = NameField(h, 20);
        name.insert(0, 1, '"').push_back('"');
        if (version < 3) return "The SoundFont has a compressed sample (" + name + ") but is not a version 3 file";
        const std::uint32_t start = LE32(h + 20), end = LE32(h + 24);
        if (!smpl.found || start >= end || end > smpl.size)
            return "The SoundFont's compressed sample " + name + " lies outside the sample data";
        unsigned char capture[4];
        if (end - start < 4 || !ReadAt(f, smpl.pos + start, capture, 4) || std::memcmp(capture, "OggS", 4) != 0)
            return "The SoundFont's compressed sample " + name + " is not Ogg Vorbis data";
    }
    return {};
}

// A DLS collection (fluidsynth reads it through libinstpatch): its name from the INFO
// list and its instrument count from the collection header.
SoundFontInfo ReadDlsInfo(std::FILE* f, std::uint64_t end) {
    SoundFontInfo info;
    bool counted = false;
    for (std::uint64_t pos = 12; pos + 8 <= end;) {
        unsigned char chunk[12] = {};
        if (!ReadAt(f, pos, chunk, 8)) break;
        const std::uint32_t len = LE32(chunk + 4);
        if (std::memcmp(chunk, "colh", 4) == 0 && len >= 4 && ReadAt(f, pos + 8, chunk + 8, 4)) {
            info.presetCount = static_cast<int>(LE32(chunk + 8));
            counted = true;
        } else if (std::memcmp(chunk, "LIST", 4) == 0 && len >= 4 && ReadAt(f, pos + 8, chunk + 8, 4) &&
                   std::memcmp(chunk + 8, "INFO", 4) == 0) {
            for (std::uint64_t sub = pos + 12; sub + 8 <= pos + 8 + len;) {
                unsigned char sh[8];
                if (!ReadAt(f, sub, sh, 8)) break;
                const std::uint32_t slen = LE32(sh + 4);
                if (std::memcmp(sh, "INAM", 4) == 0) {
                    unsigned char name[MaxNameBytes];
                    const std::uint32_t n = std::min(slen, MaxNameBytes);
                    if (ReadAt(f, sub + 8, name, n)) info.name = NameField(name, n);
                }
                sub += 8 + std::uint64_t{slen} + (slen & 1);
            }
        }
        pos += 8 + std::uint64_t{len} + (len & 1);
    }
    if (!counted) {
        info.error = "The DLS file is incomplete (no collection header)";
        info.code = AudioError::FileFormat;
        return info;
    }
    info.ok = true;
    info.code = AudioError::Ok;
    return info;
}

}  // namespace

std::string SoundFontTextToUtf8(const std::string& text) { return ToUtf8(text); }

SoundFontInfo ReadSoundFontInfo(const std::string& path) {
    SoundFontInfo info;
    auto fail = [&](const std::string& why, AudioError code) {
        info.ok = false;
        info.error = why;
        info.code = code;
        return info;
    };
    RegularFile regular(path);
    File f(regular.ok() ? regular.releaseToStream() : nullptr);
    if (!f) return fail("Cannot open the SoundFont file: " + regular.error(), AudioError::FileOpen);
    if (fseeko(f.get(), 0, SEEK_END) != 0) return fail("Cannot read the SoundFont file", AudioError::FileOpen);
    const auto fileSize = static_cast<std::uint64_t>(ftello(f.get()));

    unsigned char head[12];
    const bool riff = fileSize >= 12 && ReadAt(f.get(), 0, head, 12) && std::memcmp(head, "RIFF", 4) == 0;
    const std::uint64_t end = riff ? std::min<std::uint64_t>(fileSize, std::uint64_t{LE32(head + 4)} + 8) : 0;
    if (riff && std::memcmp(head + 8, "DLS ", 4) == 0) return ReadDlsInfo(f.get(), end);
    if (!riff || std::memcmp(head + 8, "sfbk", 4) != 0) return fail("Not a SoundFont file", AudioError::FileFormat);

    bool haveInfo = false, havePresets = false;
    Span smpl, shdr;
    std::uint64_t pos = 12;
    while (pos + 12 <= end) {
        unsigned char chunk[12];
        if (!ReadAt(f.get(), pos, chunk, 12)) break;
        const std::uint32_t len = LE32(chunk + 4);
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::string listType(reinterpret_cast<char*>(chunk + 8), 4);
        const std::uint64_t chunkEnd = pos + 8 + len;
        if (chunkEnd > end) return fail("The SoundFont file is truncated", AudioError::FileFormat);
        if (id == "LIST" && (listType == "INFO" || listType == "sdta" || listType == "pdta")) {
            std::uint64_t sub = pos + 12;
            while (sub + 8 <= chunkEnd) {
                unsigned char sh[8];
                if (!ReadAt(f.get(), sub, sh, 8)) break;
                const std::uint32_t slen = LE32(sh + 4);
                const std::string sid(reinterpret_cast<char*>(sh), 4);
                if (sub + 8 + slen > chunkEnd) return fail("The SoundFont file is damaged", AudioError::FileFormat);
                if (listType == "INFO") {
                    haveInfo = true;
                    if (sid == "ifil" && slen >= 4) {
                        unsigned char version[4];
                        if (!ReadAt(f.get(), sub + 8, version, 4))
                            return fail("Cannot read the SoundFont file", AudioError::FileOpen);
                        info.version = LE16(version);
                    } else if (sid == "INAM") {
                        unsigned char name[MaxNameBytes];
                        const std::uint32_t n = std::min(slen, MaxNameBytes);
                        if (!ReadAt(f.get(), sub + 8, name, n))
                            return fail("Cannot read the SoundFont file", AudioError::FileOpen);
                        info.name = NameField(name, n);
                    }
                } else if (listType == "sdta") {
                    if (sid == "smpl") smpl = {sub + 8, slen, true};
                } else if (sid == "phdr") {
                    if (slen % PresetHeaderBytes != 0 || slen < 2 * PresetHeaderBytes)
                        return fail("The SoundFont has no valid preset list", AudioError::FileFormat);
                    info.presetCount = static_cast<int>(slen / PresetHeaderBytes - 1);
                    havePresets = true;
                } else if (sid == "shdr") {
                    shdr = {sub + 8, slen, true};
                }
                sub = NextChunk(f.get(), sub + 8 + slen, slen);
            }
        }
        pos = NextChunk(f.get(), chunkEnd, len);
    }
    if (!haveInfo || !havePresets || !shdr.found)
        return fail("The SoundFont file is incomplete (no INFO, preset or sample list)", AudioError::FileFormat);
    if (info.version == 1) return fail("SoundFont version 1 files are not supported", AudioError::FileFormat);
    std::uint32_t silent = 0, samples = 0;
    if (const std::string why = CheckSampleHeaders(f.get(), shdr, smpl, info.version, silent, samples); !why.empty())
        return fail(why, AudioError::FileFormat);
    if (silent > 0)
        info.warning = std::to_string(silent) + " of the SoundFont's " + std::to_string(samples) +
                       " samples lie outside its sample data and are silent";
    info.ok = true;
    info.code = AudioError::Ok;
    return info;
}

}  // namespace quavrel
