// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/midi_text.h"

#include <iconv.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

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

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool IsHalfWidthKatakana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
bool IsAsciiLetter(unsigned char c) { return std::isalpha(c) != 0 && c < 0x80; }

struct IconvClose {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// `raw` from CP932 to UTF-8 through iconv; nothing when a byte does not convert.
std::optional<std::string> Cp932ToUtf8(std::string_view raw) {
    const iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    const std::unique_ptr<void, IconvClose> owner(cd);
    std::string in(raw);
    std::vector<char> out(raw.size() * 3 + 4);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    return std::string(out.data(), out.size() - outLeft);
}

// Kana, Japanese punctuation (U+3000..U+30FF) and full-width forms (U+FF01..U+FF60).
bool HasJapaneseMarks(std::string_view utf8) {
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        if (!NextUtf8(utf8, i, cp)) return false;
        if ((cp >= 0x3000 && cp <= 0x30FF) || (cp >= 0xFF01 && cp <= 0xFF60)) return true;
    }
    return false;
}

}  // namespace

TextEncoding TextEncodingOf(int setting) {
    return setting >= 1 && setting <= 3 ? static_cast<TextEncoding>(setting) : TextEncoding::Auto;
}

std::optional<std::string> DecodeShiftJis(std::string_view raw, bool mustLookJapanese) {
    const auto byte = [&](std::size_t i) { return i < raw.size() ? static_cast<unsigned char>(raw[i]) : 0; };
    int pairs = 0;
    int freePairs = 0;  // not glued to a Latin letter on either side
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const unsigned char c = byte(i);
        if (c < 0x80 || IsHalfWidthKatakana(c)) continue;
        if (!IsLeadByte(c) || i + 1 >= raw.size() || !IsTrailByte(byte(i + 1))) return std::nullopt;
        ++pairs;
        const bool letterBefore = i > 0 && IsAsciiLetter(byte(i - 1));
        if (!letterBefore && !IsAsciiLetter(byte(i + 2))) ++freePairs;
        ++i;
    }
    std::optional<std::string> text = Cp932ToUtf8(raw);
    if (!text || !mustLookJapanese) return text;
    if (pairs > 0 && (HasJapaneseMarks(*text) || freePairs >= 2)) return text;
    return std::nullopt;
}

bool IsValidUtf8(std::string_view text) {
    std::uint32_t cp = 0;
    for (std::size_t i = 0; i < text.size();)
        if (!NextUtf8(text, i, cp)) return false;
    return true;
}

std::string DecodeMidiText(std::string_view raw, LineBreaks breaks, TextEncoding encoding) {
    std::string out;
    out.reserve(raw.size());
    bool pendingCr = false;
    const auto appendUtf8 = [&](std::string_view utf8) {
        std::uint32_t cp = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            NextUtf8(utf8, i, cp);
            AppendText(out, cp, breaks, pendingCr);
        }
        return out;
    };
    const bool utf8 = IsValidUtf8(raw);
    if (encoding == TextEncoding::ShiftJis)
        if (const auto text = DecodeShiftJis(raw, false)) return appendUtf8(*text);
    if (utf8 && encoding != TextEncoding::Windows1252) return appendUtf8(raw);
    if (encoding != TextEncoding::Windows1252 && !utf8)
        if (const auto text = DecodeShiftJis(raw, true)) return appendUtf8(*text);
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        const std::uint32_t cp = (c >= 0x80 && c < 0xA0) ? Cp1252High[c - 0x80] : c;
        if (cp != 0) AppendText(out, cp, breaks, pendingCr);
    }
    return out;
}

std::string DecodeMidiName(std::string_view raw, TextEncoding encoding) {
    return TrimBlanks(DecodeMidiText(raw, LineBreaks::Drop, encoding));
}

std::string TrimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace quavrel
