// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads Standard MIDI Files (formats 0, 1 and 2, PPQN or SMPTE division), also inside a
// RIFF RMID wrapper (.rmi/.rmid). Tolerant of what real files get wrong (a missing
// end-of-track, a last track whose length runs past the end of the file, unknown chunks,
// stray system bytes, running status across meta events); refuses with a clear reason
// what cannot be a MIDI file (wrong magic, empty, an impossible header, a variable-length
// number longer than four bytes, a length beyond any plausible piece). Never reads past
// the buffer it is given.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/byte_source.h"
#include "platform/synth/audio_error.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

struct MidiParseResult {
    std::shared_ptr<const MidiSong> song;  // null on failure
    std::string error;                     // why it failed
    AudioError code = AudioError::Ok;
};

// Longest piece accepted; longer means absurd delta times or tempo values.
inline constexpr std::int64_t MaxSongSeconds = 6 * 3600;
// Largest file read; MIDI files are small, this only stops a huge file named .mid.
inline constexpr std::uintmax_t MaxMidiFileBytes = 64u << 20;

// Lyric and text events kept of one file. A karaoke file holds a few thousand; each kept
// event costs about 40 bytes against at least 4 of the file, so without a limit a file of
// nothing but tiny texts would take 20 times its size. Later ones are not kept (the music
// is not affected; the lyrics in the tags end there).
inline constexpr std::size_t MaxKeptTexts = 1u << 16;

inline constexpr const char* NothingToPlayText = "The MIDI file has nothing to play (its length is 0)";

// The memory that parsing a file of `fileBytes` may take at most: the events (16 bytes
// each, at least two bytes of the file each) and the SysEx bodies are stored once,
// exactly counted by a first pass, so they take at most 8 times the file's size; the file
// itself is read through a small window per track (ReadMidiFile never holds it whole);
// the constant covers the windows and what is kept per track (at most 65535 tracks).
inline constexpr std::uint64_t ParseBytesPerFileByte = 8;
inline constexpr std::uint64_t ParseFixedBytes = 48u << 20;
constexpr std::uint64_t ParseMemoryBound(std::uint64_t fileBytes) {
    return ParseBytesPerFileByte * fileBytes + ParseFixedBytes;
}

inline constexpr const char* ReadingCanceledText = "Canceled while the MIDI file was read";

// Parses a whole file held in memory. With `shortestRate` > 0, a song shorter than one
// frame at that rate is refused (NothingToPlayText) before any event is stored.
// `windowBytes` > 0 reads every track through windows of that size instead of the
// reader's own (for tests: the result never depends on it).
MidiParseResult ParseMidi(std::string_view bytes, int shortestRate = 0, std::size_t windowBytes = 0);
// The same from any source of bytes (a source that fails or changes while it is read
// gives an error naming that, never a song that breaks the promises above). `cancel`,
// when given, is watched every few thousand events: a 60 MB file takes seconds to read,
// and a cancel raised meanwhile ends the reading (ReadingCanceledText).
MidiParseResult ParseMidiFrom(ByteSource& source, int shortestRate = 0, std::size_t windowBytes = 0,
                              const std::atomic<bool>* cancel = nullptr);
// What was lost from a damaged file that still plays (tracks cut off by the end of the
// file, declared tracks missing); empty for a whole file.
std::string DamageText(const MidiSong& song);
// Reads `path` (a regular file only, see RegularFile) and parses it.
MidiParseResult ReadMidiFile(const std::string& path, int shortestRate = 0, const std::atomic<bool>* cancel = nullptr);

}  // namespace quavrel
