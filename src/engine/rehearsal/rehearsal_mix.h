// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a rehearsal mix is made of a piece's stems: a gain (and for the headphone layout a
// side) for every stem, applied to the stems' stereo pairs of the one rendering, so that a
// mix is exactly the weighted sum of the stems it names.
//   forward      the part at its level, every other stem lowered by `othersDb`
//   pan          the part folded to mono in the left channel, the others in the right
//   pan-forward  pan, the others also lowered by `othersDb`
//   minus        every stem but the part (to sing along)
//   solo         the part alone
// The stem that carries the shared reverb and chorus counts among the others.
#include <cstddef>
#include <string>
#include <vector>

namespace quavrel {

enum class RehearsalMode { Off = 0, Forward, Pan, PanForward, Minus, Solo };
inline constexpr int RehearsalModeCount = 6;
inline constexpr int DefaultOthersDb = -10;
inline constexpr int QuietestOthersDb = -40;

// "forward", "pan", "pan-forward", "minus", "solo" ("off" for Off): as the command line and
// the file names say them.
const char* RehearsalModeName(RehearsalMode mode);

// "Soprano forward, the others at -10 dB": the comment of a rehearsal mix.
std::string DescribeRehearsalMix(RehearsalMode mode, const std::string& part, int othersDb);

class RehearsalMix {
public:
    // `inPart[s]`: stem s belongs to the part.
    RehearsalMix(RehearsalMode mode, const std::vector<bool>& inPart, int othersDb);
    // Frames of `width` samples (the mix's two, then each stem's pair) into stereo frames.
    void apply(const float* wide, std::size_t frames, std::size_t width, float* stereo) const;

private:
    struct Weights {
        float ll, rl, lr, rr;  // left from the stem's left and right, right from them
    };
    std::vector<Weights> weights_;
};

}  // namespace quavrel
