// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "smpl" chunk of a WAV file: where samplers, trackers and game engines read a loop.
// One forward loop that repeats forever, from the loop's first frame to its last
// (inclusive, as the chunk counts).
#include "writers/output_tags.h"

namespace quavrel {

// Appends the chunk to the finished RIFF WAVE file at `path` and grows the RIFF size.
// False when the file is not a RIFF WAVE file that ends with its last chunk, or a write
// failed. A file of the 64-bit layout (RF64) is left alone (true): it has no room for
// chunk sizes in the RIFF header, and players that loop do not read it.
bool AppendSamplerChunk(const char* path, const LoopSamples& loop);

}  // namespace quavrel
