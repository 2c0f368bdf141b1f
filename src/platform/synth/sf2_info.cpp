#include "platform/synth/sf2_info.h"

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <memory>

#include "platform/files/regular_file.h"

namespace quavrel {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::uint32_t PresetHeaderBytes = 38;
constexpr std::uint32_t MaxNameBytes = 256;

std::uint32_t LE32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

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

}  // namespace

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
    if (fileSize < 12 || !ReadAt(f.get(), 0, head, 12) || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head + 8), 4) != "sfbk")
        return fail("Not a SoundFont 2 file", AudioError::FileFormat);
    const std::uint64_t end = std::min<std::uint64_t>(fileSize, std::uint64_t{LE32(head + 4)} + 8);

    bool haveInfo = false, havePresets = false;
    std::uint64_t pos = 12;
    while (pos + 12 <= end) {
        unsigned char chunk[12];
        if (!ReadAt(f.get(), pos, chunk, 12)) break;
        const std::uint32_t len = LE32(chunk + 4);
        const std::string id(reinterpret_cast<char*>(chunk), 4);
        const std::string listType(reinterpret_cast<char*>(chunk + 8), 4);
        const std::uint64_t chunkEnd = pos + 8 + len;
        if (chunkEnd > end) return fail("The SoundFont file is truncated", AudioError::FileFormat);
        if (id == "LIST" && (listType == "INFO" || listType == "pdta")) {
            std::uint64_t sub = pos + 12;
            while (sub + 8 <= chunkEnd) {
                unsigned char sh[8];
                if (!ReadAt(f.get(), sub, sh, 8)) break;
                const std::uint32_t slen = LE32(sh + 4);
                const std::string sid(reinterpret_cast<char*>(sh), 4);
                if (sub + 8 + slen > chunkEnd) return fail("The SoundFont file is damaged", AudioError::FileFormat);
                if (listType == "INFO") {
                    haveInfo = true;
                    if (sid == "INAM") {
                        std::string name(std::min(slen, MaxNameBytes), '\0');
                        if (!ReadAt(f.get(), sub + 8, name.data(), name.size()))
                            return fail("Cannot read the SoundFont file", AudioError::FileOpen);
                        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
                        info.name = ToUtf8(name);
                    }
                } else if (sid == "phdr") {
                    if (slen % PresetHeaderBytes != 0 || slen < 2 * PresetHeaderBytes)
                        return fail("The SoundFont has no valid preset list", AudioError::FileFormat);
                    info.presetCount = static_cast<int>(slen / PresetHeaderBytes - 1);
                    havePresets = true;
                }
                sub += 8 + slen + (slen & 1);
            }
        }
        pos = chunkEnd + (len & 1);
    }
    if (!haveInfo || !havePresets) return fail("The SoundFont file is incomplete (no INFO or preset list)", AudioError::FileFormat);
    info.ok = true;
    info.code = AudioError::Ok;
    return info;
}

}  // namespace quavrel
