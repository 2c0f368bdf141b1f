// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/m4a_limits.h"

#include <algorithm>
#include <iterator>

#include "writers/format_options.h"
#include "writers/m4a_writer.h"

namespace quavrel {

namespace {

struct RateLimit {
    int rate;
    int mono;    // kbit/s
    int stereo;  // kbit/s
};

// Measured: the bit rate each example piece (FluidR3 GM) reaches when 320 kbit/s are asked,
// the lowest of the four, plus the 10 % an .m4a may fall short of the bit rate asked, rounded
// down to 8 kbit/s. The sparsest piece reaches least (little_star.kar: 259 kbit/s stereo at
// 44100 Hz, the densest 301); FFmpeg's clamp alone would allow 529 kbit/s there.
constexpr RateLimit Limits[] = {
    {96000, 248, 320}, {48000, 168, 304}, {44100, 152, 280}, {32000, 112, 208},
    {22050, 80, 152},  {16000, 56, 120},  {11025, 40, 80},   {8000, 32, 64},
};

const char* ModeName(int channels) { return channels == 1 ? "mono" : "stereo"; }

}  // namespace

int M4AHighestKbps(int rate, int channels) {
    // A rate between two listed ones has the lower one's limit.
    for (const RateLimit& l : Limits)
        if (rate >= l.rate) return channels == 1 ? l.mono : l.stereo;
    const RateLimit& lowest = Limits[std::size(Limits) - 1];
    return channels == 1 ? lowest.mono : lowest.stereo;
}

std::string M4ARateProblem(int rate, int channels, int kbps) {
    const int highest = std::min(M4AHighestKbps(rate, channels), M4AMaxKbps);
    if (kbps >= M4AMinKbps && kbps <= highest) return {};
    const std::string at = "M4A at " + std::to_string(rate) + " Hz " + ModeName(channels);
    const std::string refused = std::to_string(kbps) + " kbit/s cannot be written at that samplerate. ";
    if (highest < M4AMinKbps) {
        const bool stereoFits = channels == 1 && M4AHighestKbps(rate, 2) >= M4AMinKbps;
        return at + " holds at most " + std::to_string(highest) + " kbit/s, less than the lowest bitrate (" +
               std::to_string(M4AMinKbps) + " kbit/s): " + refused + "Please choose a higher samplerate" +
               (stereoFits ? " or Stereo." : ".");
    }
    const std::string fits = highest == M4AMinKbps ? "only " + std::to_string(highest)
                                                   : std::to_string(M4AMinKbps) + " to " + std::to_string(highest);
    return at + " takes " + fits + " kbit/s: " + refused + "Please choose another bitrate or samplerate.";
}

std::string M4ASettingsProblem(const TConfig& config, int rate) {
    // "Same As Original" channels are the rendering's: two.
    return M4ARateProblem(rate, ChannelsForMode(config.m4amode, 2), config.m4abitrate);
}

}  // namespace quavrel
