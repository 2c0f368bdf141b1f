// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parsed songs of a batch with timbre variants: a piece rendered N times is parsed once.
// A song read while sharing is on is kept for the piece's further renders (keyed by the
// file's path, size, modification time and inode, so a file changed meanwhile is read
// again) and let go after the last of them; at most a few songs are kept at once.
#include <atomic>
#include <string>

#include "platform/synth/smf_parser.h"

namespace quavrel {

// While one lives, ReadSharedMidiFile keeps each song for `renders` - 1 more reads.
class SongSharing {
public:
    explicit SongSharing(int renders);
    ~SongSharing();
    SongSharing(const SongSharing&) = delete;
    SongSharing& operator=(const SongSharing&) = delete;
};

// ReadMidiFile, or the song an earlier read of the same file kept.
MidiParseResult ReadSharedMidiFile(const std::string& path, int shortestRate, const std::atomic<bool>* cancel);

}  // namespace quavrel
