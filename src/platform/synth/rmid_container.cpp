// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/synth/rmid_container.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/synth/midi_metadata.h"

namespace quavrel {

namespace {

std::uint32_t LE32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

// The fields of the INFO list whose fields lie at `start`, `size` bytes: each read as far as
// the list holds it and only as far as it is used (RiffInfoBytesToRead), so that a picture
// of tens of MiB is never read, however the sizes lie.
std::optional<SmfReadError> ReadInfoList(ByteSource& source, std::uint64_t start, std::uint64_t size, RiffInfo& info) {
    std::uint64_t pos = 0;
    while (pos + 8 <= size) {
        unsigned char head[8];
        if (!source.readAt(start + pos, head, sizeof head)) return ReadFailure(source);
        const std::uint32_t len = LE32(head + 4);
        const std::uint64_t avail = std::min<std::uint64_t>(len, size - pos - 8);
        const std::string_view key(reinterpret_cast<const char*>(head), 4);
        std::string value(static_cast<std::size_t>(std::min(avail, RiffInfoBytesToRead(key, len))), '\0');
        if (!value.empty() && !source.readAt(start + pos + 8, value.data(), value.size())) return ReadFailure(source);
        NoteRiffInfoField(key, value, len, info);
        if (avail < len) break;
        pos += 8 + std::uint64_t{len} + (len & 1);  // chunks are padded to even sizes
    }
    return std::nullopt;
}

// The top-level chunks of a RIFF RMID file: where its "data" chunk holds the Standard MIDI
// File, and the INFO list into `info`. Reads only within the file, however the sizes lie.
std::optional<SmfReadError> WalkRiff(ByteSource& source, std::optional<SmfRange>& smf, RiffInfo& info,
                                   std::optional<EmbeddedFont>& font) {
    unsigned char head[12];
    if (!source.readAt(0, head, sizeof head)) return ReadFailure(source);
    if (std::string_view(reinterpret_cast<const char*>(head) + 8, 4) != "RMID")
        return SmfReadError{"RIFF file that is not an RMID MIDI file"};
    const std::uint64_t end = std::min<std::uint64_t>(source.size(), std::uint64_t{LE32(head + 4)} + 8);
    std::uint64_t pos = 12;
    while (pos + 8 <= end) {
        unsigned char chunk[8];
        if (!source.readAt(pos, chunk, sizeof chunk)) return ReadFailure(source);
        const std::uint32_t len = LE32(chunk + 4);
        const std::uint64_t avail = std::min<std::uint64_t>(len, end - pos - 8);
        const std::string_view id(reinterpret_cast<const char*>(chunk), 4);
        if (id == "data" && !smf) {
            unsigned char magic[4];
            if (avail >= 4 && !source.readAt(pos + 8, magic, sizeof magic)) return ReadFailure(source);
            if (avail < 4 || std::string_view(reinterpret_cast<const char*>(magic), 4) != "MThd")
                return SmfReadError{"The RMID file's data chunk holds no Standard MIDI File"};
            smf = SmfRange{pos + 8, avail};
        } else if (id == "LIST" && avail >= 4) {
            // Only an INFO list is read, one field at a time.
            char form[4];
            if (!source.readAt(pos + 8, form, 4)) return ReadFailure(source);
            if (std::string_view(form, 4) == "INFO")
                if (auto e = ReadInfoList(source, pos + 12, avail - 4, info)) return e;
        } else if (id == "RIFF" && avail >= 4 && !font) {
            // An embedded SoundFont (RIFF sfbk) or DLS collection (RIFF DLS), kept whole
            // with its own RIFF header, the size as far as the file holds it.
            std::string form(4, '\0');
            if (!source.readAt(pos + 8, form.data(), 4)) return ReadFailure(source);
            if (form == "sfbk" || form == "DLS ") {
                auto bytes = std::make_shared<std::string>(static_cast<std::size_t>(avail) + 8, '\0');
                if (!source.readAt(pos, bytes->data(), bytes->size())) return ReadFailure(source);
                for (int i = 0; i < 4; ++i) (*bytes)[4 + i] = static_cast<char>((avail >> (8 * i)) & 0xFF);
                font = EmbeddedFont{std::move(bytes), form == "DLS ", 1};
            }
        } else if (id == "DBNK" && avail >= 1) {
            std::string body(static_cast<std::size_t>(std::min<std::uint64_t>(avail, 2)), '\0');
            if (!source.readAt(pos + 8, body.data(), body.size())) return ReadFailure(source);
            if (info.bankOffset < 0) info.bankOffset = ReadBankOffset(body);
        }
        if (len > end - pos - 8) break;
        pos += 8 + std::uint64_t{len} + (len & 1);  // RIFF chunks are padded to even sizes
    }
    if (!smf) return SmfReadError{"The RMID file has no MIDI data chunk"};
    return std::nullopt;
}

}  // namespace

SmfReadError ReadFailure(const ByteSource& source) {
    return SmfReadError{"Cannot read the file: " + source.error(), AudioError::FileOpen};
}

bool ReadIfThere(ByteSource& source, std::uint64_t offset, void* out, std::size_t count, bool& failed) {
    if (offset > source.size() || count > source.size() - offset) return false;
    failed = !source.readAt(offset, out, count);
    return !failed;
}

std::optional<SmfReadError> LocateSmf(ByteSource& source, SmfRange& smf, RiffInfo& info,
                                      std::optional<EmbeddedFont>& font) {
    char magic[4] = {};
    bool failed = false;
    const bool four = ReadIfThere(source, 0, magic, sizeof magic, failed);
    if (failed) return ReadFailure(source);
    const std::string_view head(magic, four ? 4 : 0);
    if (head == "MThd") {
        smf = SmfRange{0, source.size()};
        return std::nullopt;
    }
    if (head == "RIFF" && source.size() >= 12) {
        std::optional<SmfRange> found;
        if (auto e = WalkRiff(source, found, info, font)) return e;
        if (font && info.bankOffset >= 0) font->bankOffset = info.bankOffset;
        smf = *found;
        return std::nullopt;
    }
    return SmfReadError{"Not a MIDI file (no MThd header)"};
}

}  // namespace quavrel
