// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/output_fingerprint.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/variants/soundfont_pool.h"
#include "platform/files/file_note.h"
#include "platform/files/soundfont_digest.h"

namespace quavrel {

namespace {

// Writing and reading share this name; after a change to it, notes already on files are no longer
// found.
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
        // 16 digits and the terminating null. The zero padding keeps each hash the same width.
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
    // The last read usually comes up short and fails, yet gcount() still holds its bytes: 70000
    // bytes arrive as 65536 and then 4464. The read after that gets 0 and ends the loop; an empty
    // file gives the hash's starting value.
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) fnv.add(buffer, static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets only eof and fail. A real read error sets bad, and a hash of part of
    // the file must not pass for the whole.
    if (in.bad()) return std::nullopt;
    return fnv.hex();
}

// How notes of the first version named a SoundFont: a touch made it another.
std::string HashOfSoundFontFile(const std::string& path) {
    Fnv fnv;
    fnv.add(path);
    std::error_code ec;
    fnv.add(std::to_string(std::filesystem::file_size(path, ec)));
    const auto time = std::filesystem::last_write_time(path, ec);
    fnv.add(std::to_string(ec ? 0 : time.time_since_epoch().count()));
    return fnv.hex();
}

// A SoundFont by its path and its content: a touch changes neither, new bytes under the
// old size and time do. The path counts too, since the outputs name it (the comment tag
// names the font's file, a stem manifest its path). One that cannot be read has no digest.
std::string HashOfSoundFontContent(const std::string& path) {
    Fnv fnv;
    fnv.add(path);
    fnv.add(SoundFontDigest(path));
    return fnv.hex();
}

std::optional<std::uint64_t> Number(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The settings that shape an output of `c.codec`: the format's own, the rendering's and
// the tags'. Settings of other formats, folders and window state are left out.
std::string ShapingSettings(const TConfig& c) {
    std::ostringstream s;
    s << "codec " << c.codec << " effects " << c.postprocessing << " ending " << c.ending;
    // Outputs made before the setting existed were rendered at 7th order (1): theirs is its fingerprint.
    if (c.interpolation != 1) s << " interpolation " << c.interpolation;
    if (c.ending == 1) s << " maxtail " << c.maxtail;  // the longest ring-out of a natural ending
    // Practice changes only when made, so that outputs made without them stay current.
    if (c.tempo != 100) s << " tempo " << c.tempo;
    if (c.transpose != 0) s << " transpose " << c.transpose;
    if (!c.rangefrom.empty() || !c.rangeto.empty()) s << " range " << c.rangefrom << ".." << c.rangeto;
    if (c.countin != 0 || c.click) s << " countin " << c.countin << " click " << c.click;
    if (c.rehearsal != 0 || c.rehearsalset)
        s << " rehearsal " << c.rehearsal << " set " << c.rehearsalset << " parts " << c.rehearsalparts.size() << ":"
          << c.rehearsalparts << " others " << c.othersdb << " stems " << c.stems;
    s << " normalize " << c.normalize;
    if (c.normalize) s << " lufs " << c.normalizelufs;
    if (c.stems != 0 && c.stembalance == 1) s << " stembalance equal";  // the mix is the sum of balanced stems
    if (c.polyphony != TConfig{}.polyphony) s << " polyphony " << c.polyphony;
    if (c.variant > 0) {
        // The draw: its number, its seed and the pool's fonts (by path and content), whose
        // presets it chose among. The source and the main font count already.
        s << " variant " << c.variant << " seed " << c.seed << " pool";
        std::string ignored;
        for (const std::string& font : SoundFontPool::FontPaths(c, ignored)) s << " " << HashOfSoundFontContent(font);
    }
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
    std::string text = std::to_string(version) + " source=" + source + " soundfont=" + soundFont + " settings=" + settings;
    if (written) text += " size=" + std::to_string(written->size) + " mtime=" + std::to_string(written->modified);
    return text;
}

std::optional<OutputFingerprint> OutputFingerprint::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string version, a, b, c;
    if (!(in >> version >> a >> b >> c) || (version != "1" && version != "2")) return std::nullopt;
    const auto value = [](const std::string& field, const char* key) -> std::optional<std::string> {
        const std::string prefix = std::string(key) + "=";
        if (field.rfind(prefix, 0) != 0) return std::nullopt;
        return field.substr(prefix.size());
    };
    const auto source = value(a, "source"), font = value(b, "soundfont"), settings = value(c, "settings");
    if (!source || !font || !settings) return std::nullopt;
    OutputFingerprint fingerprint{*source, *font, *settings, version == "1" ? 1 : 2, std::nullopt};
    if (std::string d, e; fingerprint.version == 2 && in >> d >> e) {
        const auto size = value(d, "size"), time = value(e, "mtime");
        const auto sizeValue = size ? Number(*size) : std::nullopt, timeValue = time ? Number(*time) : std::nullopt;
        if (!sizeValue || !timeValue) return std::nullopt;
        fingerprint.written = WrittenFile{*sizeValue, static_cast<std::int64_t>(*timeValue)};
    }
    return fingerprint;
}

std::optional<WrittenFile> WrittenFileOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return WrittenFile{static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string SoundFontPart(const std::string& soundfont, int version) {
    return version == 1 ? HashOfSoundFontFile(soundfont) : HashOfSoundFontContent(soundfont);
}

std::optional<OutputFingerprint> FingerprintOf(const TConfig& formatConfig, const std::string& source) {
    const std::optional<std::string> sourceHash = HashOfFile(source);
    if (!sourceHash) return std::nullopt;
    Fnv settings;
    settings.add(ShapingSettings(formatConfig));
    return OutputFingerprint{*sourceHash, SoundFontPart(formatConfig.soundfont), settings.hex(), 2, std::nullopt};
}

bool StoreFingerprint(const std::string& path, const OutputFingerprint& fingerprint) {
    OutputFingerprint kept = fingerprint;
    kept.version = 2;
    kept.written = WrittenFileOf(path);
    return SetFileNote(path, NoteName, kept.text());
}

std::optional<OutputFingerprint> StoredFingerprint(const std::string& path) {
    const std::optional<std::string> note = FileNote(path, NoteName);
    if (!note) return std::nullopt;
    return OutputFingerprint::Parse(*note);
}

}  // namespace quavrel
