// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/song_tags.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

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
    tags.title = FirstOf({clean(meta.riff.title), song.trackNames.empty() ? std::string() : clean.title(song.trackNames[0]),
                          meta.karaokeTitles.empty() ? std::string() : clean.title(meta.karaokeTitles[0]),
                          clean(std::filesystem::path(path).stem().string())});
    tags.artist = FirstOf({clean(meta.riff.artist), karaokeTitle(1)});
    tags.copyright = FirstOf({clean(meta.riff.copyright), clean(meta.copyright)});
    tags.comment = FirstOf({clean(meta.riff.comment), info});
    tags.date = clean(meta.riff.date);
    tags.genre = clean(meta.riff.genre);
    tags.album = clean(meta.riff.album);
    tags.picture = meta.riff.picture;
    AddLyrics(song, encoding, tags);
    return tags;
}

}  // namespace quavrel
