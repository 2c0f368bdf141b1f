// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several formats from one rendering: which formats a run writes, and the settings each of
// them is written with (those of a run of that format alone).
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

// The formats one rendering writes: `cfg.codec` first, then every format ticked in
// `cfg.alsowrite` (bit i = format i) in format order. The main format's own bit and bits
// past the format list are left out.
std::vector<int> FormatsWritten(const TConfig& cfg);

// `cfg` with `codec` as its only output format: what a run of that format alone uses.
TConfig ConfigForFormat(const TConfig& cfg, int codec);

// `alsowrite` with the bit of `codec` set or cleared.
int WithAlsoWrite(int alsowrite, int codec, bool on);

}  // namespace quavrel
