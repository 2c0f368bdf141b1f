// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/formats_written.h"

#include <algorithm>

namespace quavrel {

std::vector<int> FormatsWritten(const TConfig& cfg) {
    std::vector<int> formats = {std::clamp(cfg.codec, 0, static_cast<int>(fmtCount) - 1)};
    for (int f = 0; f < static_cast<int>(fmtCount); ++f)
        if ((cfg.alsowrite >> f & 1) && f != formats.front()) formats.push_back(f);
    return formats;
}

TConfig ConfigForFormat(const TConfig& cfg, int codec) {
    TConfig single = cfg;
    single.codec = codec;
    single.alsowrite = 0;
    return single;
}

int WithAlsoWrite(int alsowrite, int codec, bool on) {
    const int bit = 1 << codec;
    return on ? alsowrite | bit : alsowrite & ~bit;
}

}  // namespace quavrel
