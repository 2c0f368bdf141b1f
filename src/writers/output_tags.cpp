// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/output_tags.h"

namespace quavrel {

namespace {
std::int64_t FrameAt(std::int64_t time, std::int64_t unitsPerSecond, int rate) {
    return static_cast<std::int64_t>(static_cast<__int128>(time) * rate / unitsPerSecond);
}
}  // namespace

LoopSamples LoopAtRate(const LoopTimes& times, int rate) {
    const std::int64_t units = times.unitsPerSecond > 0 ? times.unitsPerSecond : 1;
    const std::int64_t start = FrameAt(times.start, units, rate);
    return LoopSamples{start, FrameAt(times.end, units, rate) - start};
}

}  // namespace quavrel
