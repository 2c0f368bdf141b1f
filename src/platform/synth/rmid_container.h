// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a Standard MIDI File lies in a source: at its start, or inside the "data" chunk of
// a RIFF RMID wrapper (.rmi/.rmid), whose INFO list (titles, a cover picture) and embedded
// SoundFont or DLS collection are read on the way. Reads only within the source, however
// the chunk sizes lie.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/byte_source.h"
#include "platform/synth/audio_error.h"
#include "platform/synth/midi_song.h"

namespace quavrel {

// Why a source could not be read as a MIDI file.
struct SmfReadError {
    std::string text;
    AudioError code = AudioError::FileFormat;
};

// Where the Standard MIDI File lies in the source.
struct SmfRange {
    std::uint64_t start = 0;
    std::uint64_t size = 0;
};

// The source's read error, as the reason of a failure.
SmfReadError ReadFailure(const ByteSource& source);

// Reads `count` bytes at `offset` when the source has them all; false otherwise (`failed`
// set when the source could not read what it has).
bool ReadIfThere(ByteSource& source, std::uint64_t offset, void* out, std::size_t count, bool& failed);

// Finds the Standard MIDI File in `source` (`smf`), with an RMID file's INFO list in
// `info` and its embedded font in `font`; the reason when there is none.
std::optional<SmfReadError> LocateSmf(ByteSource& source, SmfRange& smf, RiffInfo& info,
                                      std::optional<EmbeddedFont>& font);

}  // namespace quavrel
