// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/song_tags.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/synth/midi_song.h"
#include "platform/synth/midi_text.h"

namespace quavrel {

namespace {

// Raw MIDI text decoded in the chosen encoding and trimmed.
struct Cleaner {
    TextEncoding encoding;
    std::string operator()(std::string_view raw) const {
        return DecodeMidiName(raw, encoding);
    }
    // A usable title from a raw name, or "" when it is blank or generic.
    std::string title(std::string_view raw) const {
        std::string title = (*this)(raw);
        return IsGenericTitle(title) ? std::string() : title;
    }
};

// The title a track name gives, read as a karaoke header where it is one.
std::string_view NameAsTitle(std::string_view raw) {
    if (!IsKaraokeHeader(raw)) return raw;
    return raw[1] == 'T' ? raw.substr(2) : std::string_view();
}

// A karaoke "@L" language (four letters of the language's own or English name, "ENGL",
// "DEUT") as the ISO 639-2 code that tags carry; one not known here as it is written.
std::string LanguageCode(const std::string& written) {
    static constexpr std::pair<std::string_view, std::string_view> Codes[] = {
        {"ENGL", "eng"}, {"GERM", "deu"}, {"DEUT", "deu"}, {"FREN", "fra"}, {"FRAN", "fra"}, {"SPAN", "spa"},
        {"ESPA", "spa"}, {"ITAL", "ita"}, {"PORT", "por"}, {"DUTC", "nld"}, {"NEDE", "nld"}, {"SWED", "swe"},
        {"SVEN", "swe"}, {"NORW", "nor"}, {"NORS", "nor"}, {"DANI", "dan"}, {"DANS", "dan"}, {"FINN", "fin"},
        {"SUOM", "fin"}, {"POLI", "pol"}, {"POLS", "pol"}, {"RUSS", "rus"}, {"JAPA", "jpn"}, {"CHIN", "zho"},
        {"KORE", "kor"}, {"LATI", "lat"},
    };
    std::string key;
    for (const char c : written.substr(0, 4)) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto& [name, code] : Codes)
        if (key == name) return std::string(code);
    return written;
}

std::string FirstOf(std::initializer_list<std::string> values) {
    for (const auto& v : values)
        if (!v.empty()) return v;
    return {};
}

// Lyric text in the karaoke convention: "\" first starts a paragraph, "/" a line; line
// breaks inside the text end lines too.
void AddLyrics(const MidiSong& song, TextEncoding encoding, SongTags& tags) {
    std::string& plain = tags.lyrics;
    for (const TimedText& item : song.lyrics) {
        std::string text = DecodeMidiText(item.text, LineBreaks::Keep, encoding);
        std::string lead;
        if (!text.empty() && (text[0] == '\\' || text[0] == '/')) {
            lead = text[0] == '\\' ? "\n\n" : "\n";
            text.erase(0, 1);
        }
        if (text.empty() && lead.empty()) continue;
        if (!plain.empty()) plain += lead;
        plain += text;
        const auto ms = static_cast<std::int64_t>(static_cast<__int128>(item.time) * 1000 / song.timeUnitsPerSecond);
        // The first line starts with the lyrics; every later one with its break.
        const bool newLine = !lead.empty() && !tags.timedLyrics.empty();
        if (!text.empty()) tags.timedLyrics.push_back({ms, (newLine ? "\n" : "") + text});
    }
    // Lines without blanks at their ends, no blank lines at either end, "\n" after the last.
    std::string tidy;
    std::size_t start = 0;
    while (start <= plain.size()) {
        const auto end = std::min(plain.find('\n', start), plain.size());
        tidy += TrimBlanks(std::string_view(plain).substr(start, end - start));
        tidy += '\n';
        start = end + 1;
    }
    const auto first = tidy.find_first_not_of('\n');
    tags.lyrics = first == std::string::npos ? std::string() : tidy.substr(first, tidy.find_last_not_of('\n') - first + 1) + "\n";
}

}  // namespace

bool IsGenericTitle(std::string_view name) {
    std::string lower;
    for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.empty()) return true;
    for (const std::string_view word : {"untitled", "track", "sequence"}) {
        if (lower.rfind(word, 0) != 0) continue;
        // The word alone, or followed by a number ("Track 1", "untitled-3", "Sequence #2").
        std::string_view rest = std::string_view(lower).substr(word.size());
        while (!rest.empty() && (rest[0] == ' ' || rest[0] == '-' || rest[0] == '_' || rest[0] == '#'))
            rest.remove_prefix(1);
        if (std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    }
    return false;
}

SongTags DescribeSong(const MidiSong& song, const std::string& path, TextEncoding encoding) {
    const MidiMetadata& meta = song.metadata;
    const Cleaner clean{encoding};
    const auto karaokeTitle = [&](std::size_t i) {
        return i < meta.karaokeTitles.size() ? clean(meta.karaokeTitles[i]) : std::string();
    };
    std::string info;
    for (const auto& line : meta.karaokeInfo) {
        const std::string text = clean(line);
        if (!text.empty()) info += (info.empty() ? "" : "\n") + text;
    }
    SongTags tags;
    tags.title = FirstOf({clean(meta.riff.title),
                          song.trackNames.empty() ? std::string() : clean.title(NameAsTitle(song.trackNames[0])),
                          meta.karaokeTitles.empty() ? std::string() : clean.title(meta.karaokeTitles[0]),
                          clean(std::filesystem::path(path).stem().string())});
    tags.artist = FirstOf({clean(meta.riff.artist), karaokeTitle(1)});
    tags.copyright = FirstOf({clean(meta.riff.copyright), clean(meta.copyright)});
    tags.comment = FirstOf({clean(meta.riff.comment), info});
    tags.date = clean(meta.riff.date);
    tags.genre = clean(meta.riff.genre);
    tags.album = clean(meta.riff.album);
    tags.language = LanguageCode(clean(meta.karaokeLanguage));
    tags.picture = meta.riff.picture;
    AddLyrics(song, encoding, tags);
    return tags;
}

}  // namespace quavrel
