// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/midi_metadata.h"

#include <algorithm>
#include <cstdint>

#include "platform/synth/midi_text.h"

namespace quavrel {

namespace {

std::uint32_t LE32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// The chunks of a RIFF chunk list, calling `visit(id, body)` for each one that lies in `data`.
template <class Visit>
void ForEachChunk(std::string_view data, Visit&& visit) {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t pos = 0;
    while (pos + 8 <= data.size()) {
        const std::uint32_t len = LE32(p + pos + 4);
        const std::size_t avail = std::min<std::size_t>(len, data.size() - pos - 8);
        visit(data.substr(pos, 4), data.substr(pos + 8, avail));
        if (avail < len) break;
        pos += 8 + std::size_t{len} + (len & 1);  // chunks are padded to even sizes
    }
}

// An INFO string: up to its terminating NUL, if any.
std::string InfoString(std::string_view body) { return std::string(body.substr(0, body.find('\0'))); }

}  // namespace

int ReadBankOffset(std::string_view body) {
    if (body.empty()) return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const int value = body.size() >= 2 ? (p[0] | (p[1] << 8)) : p[0];
    return std::min(value, 127);
}

void NoteCopyright(std::string& slot, std::string_view text) {
    if (slot.empty() && !TrimBlanks(text).empty()) slot.assign(text);
}

bool IsKaraokeHeader(std::string_view text) {
    return text.size() >= 2 && text[0] == '@' && std::string_view("KVILTW").find(text[1]) != std::string_view::npos;
}

void NoteKaraokeHeader(MidiMetadata& meta, std::string_view line) {
    if (!IsKaraokeHeader(line)) return;
    if (line[1] == 'T') meta.karaokeTitles.emplace_back(line.substr(2));
    if (line[1] == 'I') meta.karaokeInfo.emplace_back(line.substr(2));
    if (line[1] == 'L' && meta.karaokeLanguage.empty()) meta.karaokeLanguage.assign(line.substr(2));
}

void ReadRiffInfoList(std::string_view listBody, RiffInfo& info) {
    if (listBody.substr(0, 4) != "INFO") return;
    ForEachChunk(listBody.substr(4), [&](std::string_view key, std::string_view value) {
        if (key == "IPIC") {
            if (info.picture.empty()) info.picture.assign(value);
            return;
        }
        if (key == "DBNK") {
            if (info.bankOffset < 0) info.bankOffset = ReadBankOffset(value);
            return;
        }
        std::string* field = key == "INAM" ? &info.title
                           : key == "IART" ? &info.artist
                           : key == "ICOP" ? &info.copyright
                           : key == "ICMT" ? &info.comment
                           : key == "ICRD" ? &info.date
                           : key == "IGNR" ? &info.genre
                           : key == "IPRD" ? &info.album
                           : (key == "IENC" || key == "MENC") ? &info.encoding
                                           : nullptr;
        if (field && field->empty()) *field = InfoString(value);
    });
}

}  // namespace quavrel
