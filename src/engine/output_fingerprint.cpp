// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_fingerprint.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/files/file_note.h"

namespace quavrel {

namespace {

constexpr const char* NoteName = "user.quavrel.made-from";

// FNV-1a, 64 bits: stable across runs and builds (std::hash is not).
class Fnv {
public:
    void add(const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            hash_ ^= static_cast<unsigned char>(data[i]);
            hash_ *= 0x100000001B3ull;
        }
    }
    void add(const std::string& s) { add(s.data(), s.size() + 1); }  // with its end, so "a"+"bc" != "ab"+"c"
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::optional<std::string> HashOfFile(const std::string& path) {
    // A FIFO or device would block or never end.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Fnv fnv;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) fnv.add(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    return fnv.hex();
}

std::string HashOfSoundFont(const std::string& path) {
    Fnv fnv;
    fnv.add(path);
    std::error_code ec;
    fnv.add(std::to_string(std::filesystem::file_size(path, ec)));
    const auto time = std::filesystem::last_write_time(path, ec);
    fnv.add(std::to_string(ec ? 0 : time.time_since_epoch().count()));
    return fnv.hex();
}

// The settings that shape an output of `c.codec`: the format's own, the rendering's and
// the tags'. Settings of other formats, folders and window state are left out.
std::string ShapingSettings(const TConfig& c) {
    std::ostringstream s;
    s << "codec " << c.codec << " effects " << c.postprocessing << " ending " << c.ending;
    if (c.ending == 1) s << " maxtail " << c.maxtail;  // the longest ring-out of a natural ending
    s << " normalize " << c.normalize;
    if (c.normalize) s << " lufs " << c.normalizelufs;
    if (c.stems != 0 && c.stembalance == 1) s << " stembalance equal";  // the mix is the sum of balanced stems
    s << " tags " << c.tags << " textencoding " << c.textencoding;
    for (const auto& [key, value] : c.tagvalues) s << " tag " << key << "=" << value.size() << ":" << value;
    switch (c.codec) {
        case fmtMP3:
            s << " " << c.mp3srate << " " << c.mp3mode << " " << c.mp3bitrate << " " << c.mp3private << c.mp3original
              << c.mp3copyright << c.mp3crc << c.mp3vbr;
            break;
        case fmtWMA: s << " " << c.wmacodec << " " << c.wmaformat; break;
        case fmtOGG: s << " " << c.oggsrate << " " << c.oggmode << " " << c.oggquality; break;
        case fmtWAV: s << " " << c.wavsrate << " " << c.wavmode << " " << c.wavbps; break;
        case fmtAMR: s << " " << c.amrbitrate << " " << c.amrsamplerate; break;
        case fmtFLAC:
            s << " " << c.flacsamplerate << " " << c.flacmode << " " << c.flaccompression << " " << c.flacnonsubset;
            break;
        case fmtAPE: s << " " << c.apesamplerate << " " << c.apemode << " " << c.apecompression; break;
        case fmtOpus: s << " " << c.opusbitrate << " " << c.opusbitratemode << " " << c.opusmode; break;
        case fmtM4A: s << " " << c.m4abitrate << " " << c.m4asrate << " " << c.m4amode; break;
        default: break;
    }
    return s.str();
}

}  // namespace

std::string OutputFingerprint::text() const {
    return "1 source=" + source + " soundfont=" + soundFont + " settings=" + settings;
}

std::optional<OutputFingerprint> OutputFingerprint::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string version, a, b, c;
    if (!(in >> version >> a >> b >> c) || version != "1") return std::nullopt;
    const auto value = [](const std::string& field, const char* key) -> std::optional<std::string> {
        const std::string prefix = std::string(key) + "=";
        if (field.rfind(prefix, 0) != 0) return std::nullopt;
        return field.substr(prefix.size());
    };
    const auto source = value(a, "source"), font = value(b, "soundfont"), settings = value(c, "settings");
    if (!source || !font || !settings) return std::nullopt;
    return OutputFingerprint{*source, *font, *settings};
}

std::optional<OutputFingerprint> FingerprintOf(const TConfig& formatConfig, const std::string& source) {
    const std::optional<std::string> sourceHash = HashOfFile(source);
    if (!sourceHash) return std::nullopt;
    Fnv settings;
    settings.add(ShapingSettings(formatConfig));
    return OutputFingerprint{*sourceHash, HashOfSoundFont(formatConfig.soundfont), settings.hex()};
}

bool StoreFingerprint(const std::string& path, const OutputFingerprint& fingerprint) {
    return SetFileNote(path, NoteName, fingerprint.text());
}

std::optional<OutputFingerprint> StoredFingerprint(const std::string& path) {
    const std::optional<std::string> note = FileNote(path, NoteName);
    if (!note) return std::nullopt;
    return OutputFingerprint::Parse(*note);
}

}  // namespace quavrel
