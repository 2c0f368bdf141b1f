#include "platform/synth/midi_text.h"

#include <cstdint>

namespace quavrel {

namespace {

// Windows-1252 characters 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the UTF-8 sequence at `i`; advances `i` past it. Returns false when it is not
// strict UTF-8.
bool NextUtf8(std::string_view s, std::size_t& i, std::uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t min = 0;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false;  // cut off by the end
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

// Appends `cp` unless it is a control character; line breaks and tabs as described.
void AppendText(std::string& out, std::uint32_t cp, LineBreaks breaks, bool& pendingCr) {
    const bool wasCr = pendingCr;
    pendingCr = false;
    if (cp == '\r' || cp == '\n') {
        if (breaks == LineBreaks::Drop) return;
        if (cp == '\n' && wasCr) return;  // CR LF is one break
        out += '\n';
        pendingCr = cp == '\r';
        return;
    }
    if (cp == '\t') cp = ' ';
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return;
    AppendUtf8(out, cp);
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < text.size();)
        if (!NextUtf8(text, i, cp)) return false;
    return true;
}

std::string DecodeMidiText(std::string_view raw, LineBreaks breaks) {
    std::string out;
    out.reserve(raw.size());
    bool pendingCr = false;
    if (IsValidUtf8(raw)) {
        std::uint32_t cp = 0;
        for (std::size_t i = 0; i < raw.size();) {
            NextUtf8(raw, i, cp);
            AppendText(out, cp, breaks, pendingCr);
        }
        return out;
    }
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        const std::uint32_t cp = (c >= 0x80 && c < 0xA0) ? Cp1252High[c - 0x80] : c;
        if (cp != 0) AppendText(out, cp, breaks, pendingCr);
    }
    return out;
}

std::string TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace quavrel
