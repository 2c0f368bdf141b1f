// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a MIDI file says about itself besides its music, collected by the parser in the
// same pass (raw bytes, decoded later by DescribeSong). The track names and the lyric
// events themselves are kept in MidiSong; this holds the rest.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quavrel {

// The largest cover picture an RMID file's IPIC may hold to be kept: the outputs embed it
// in every format, and tag readers and players handle pictures of a few MiB. A larger one
// is not read at all (a file may carry tens of MiB there), and the outputs get none.
inline constexpr std::uint64_t MaxCoverPictureBytes = 4u << 20;
// INFO texts are short; of a longer one only this much is read.
inline constexpr std::uint64_t MaxInfoTextBytes = 64u << 10;

// The INFO list of a RIFF RMID file; each field empty when absent.
struct RiffInfo {
    std::string title;      // INAM
    std::string artist;     // IART
    std::string copyright;  // ICOP
    std::string comment;    // ICMT
    std::string date;       // ICRD
    std::string genre;      // IGNR
    std::string album;      // IPRD
    std::string picture;    // IPIC: the bytes of a cover picture (JPEG, PNG...)
    std::uint64_t pictureLeftOut = 0;  // the size of an IPIC over MaxCoverPictureBytes, not read
    std::string encoding;   // IENC or MENC: how the texts are encoded ("utf-8", ...)
    int bankOffset = -1;    // DBNK: where an embedded SoundFont's banks start (-1: not given)
};

struct MidiMetadata {
    std::string copyright;                   // first copyright meta event that is not blank
    std::vector<std::string> karaokeTitles;  // "@T" lines of a karaoke file, without "@T"
    std::vector<std::string> karaokeInfo;    // "@I" lines, without "@I"
    std::string karaokeLanguage;             // the first "@L" line, without "@L" ("ENGL")
    RiffInfo riff;
};

// The bank offset in the body of a DBNK chunk (16 bits little-endian; a single byte is
// taken too); -1 when empty. Banks above 127 are not reachable, so 127 at most.
int ReadBankOffset(std::string_view body);

// Keeps `text` as the copyright when none was found yet and it is not only blanks.
void NoteCopyright(std::string& slot, std::string_view text);

// True when `text` is a karaoke header line: "@" and one of the letters of the .kar
// convention (K file type, V version, I information, L language, T title lines, W
// warnings).
bool IsKaraokeHeader(std::string_view text);

// Sorts a karaoke file's "@" header line into `meta` (@T, @I and @L are kept; the other
// headers and other "@" lines are ignored).
void NoteKaraokeHeader(MidiMetadata& meta, std::string_view line);

// How many bytes of the INFO field `key` of `size` bytes are read: all of a picture up to
// MaxCoverPictureBytes (none of a larger one), MaxInfoTextBytes of a text at most, none of a
// field that is not used.
std::uint64_t RiffInfoBytesToRead(std::string_view key, std::uint64_t size);

// Fills the field `key` of `info` from `value` (as RiffInfoBytesToRead said to read it)
// when it is still empty; `size` is the field's size in the file.
void NoteRiffInfoField(std::string_view key, std::string_view value, std::uint64_t size, RiffInfo& info);

}  // namespace quavrel
