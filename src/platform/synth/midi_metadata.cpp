// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/midi_metadata.h"

#include <algorithm>
#include <cstdint>

#include "platform/synth/midi_text.h"

namespace quavrel {

namespace {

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

// The text field `key` of `info`; null for a field that is no text of ours.
std::string* TextField(std::string_view key, RiffInfo& info) {
    return key == "INAM" ? &info.title
         : key == "IART" ? &info.artist
         : key == "ICOP" ? &info.copyright
         : key == "ICMT" ? &info.comment
         : key == "ICRD" ? &info.date
         : key == "IGNR" ? &info.genre
         : key == "IPRD" ? &info.album
         : (key == "IENC" || key == "MENC") ? &info.encoding
                         : nullptr;
}

std::uint64_t RiffInfoBytesToRead(std::string_view key, std::uint64_t size) {
    if (key == "IPIC") return size <= MaxCoverPictureBytes ? size : 0;
    if (key == "DBNK") return std::min<std::uint64_t>(size, 2);
    RiffInfo probe;
    return TextField(key, probe) ? std::min(size, MaxInfoTextBytes) : 0;
}

void NoteRiffInfoField(std::string_view key, std::string_view value, std::uint64_t size, RiffInfo& info) {
    if (key == "IPIC") {
        if (info.picture.empty() && info.pictureLeftOut == 0) {
            if (size > MaxCoverPictureBytes) info.pictureLeftOut = size;
            else info.picture.assign(value);
        }
        return;
    }
    if (key == "DBNK") {
        if (info.bankOffset < 0) info.bankOffset = ReadBankOffset(value);
        return;
    }
    std::string* field = TextField(key, info);
    if (field && field->empty()) *field = InfoString(value);
}

}  // namespace quavrel
