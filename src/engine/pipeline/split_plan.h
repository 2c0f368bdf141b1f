// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a long file is split to be rendered on several synthesisers at once: into parts that
// each play the notes of some of its channels (the stems' per-channel split), balanced by
// their notes. The plan is a function of the file alone, never of the cores or the workers,
// so a file's output is the same bytes however many cores render its parts.
#include <vector>

namespace quavrel {

struct MidiSong;

// Off by default (maxParts 1): the parts' sum differs from the one-synthesiser rendering in
// the first milliseconds of some notes (-43 dB of the music with reverb and chorus), more
// than the split may change (see bench/README.md "One file on several synthesisers").
struct SplitRules {
    double minSeconds = 150.0;      // shorter files are not split
    double secondsPerPart = 75.0;   // a part for every this many seconds of the file...
    int maxParts = 1;               // ...up to this many
};

// The rules a long file would be split by once the split is on.
inline constexpr SplitRules LongFileSplit{150.0, 75.0, 4};

// Per part, per song channel (port * 16 + channel): whether the part plays its notes. One
// part (or none, for a song without notes) means the file renders on one synthesiser.
std::vector<std::vector<bool>> PlanSplit(const MidiSong& song, const SplitRules& rules = {});

}  // namespace quavrel
