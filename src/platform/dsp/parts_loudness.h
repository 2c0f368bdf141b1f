// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Integrated loudness (ITU-R BS.1770 / EBU R128, as libebur128 measures it) and sample peak
// of many stereo parts at once, read straight out of wide interleaved frames (a mix and
// its parts side by side). One LoudnessMeter per part filters each channel on its own, with
// the channel loop inside the sample loop; here the filter state of all parts' channels
// lies side by side, so the per-sample step runs over them contiguously and vectorises.
//
// Same measurement as libebur128 for a stereo pair: its K-weighting (pre-filter and RLB
// high-pass as one 4th-order filter in double, coefficients derived for the actual rate),
// mean square of L and R (weight 1.0) over 400 ms blocks every 100 ms, absolute gate
// -70 LUFS, relative gate -10 LU. Memory: one float per part and 100 ms of sound above
// the absolute gate (144 KB per part and hour); silence costs nothing. Fed block by block,
// read at the end; owned by one thread.
#include <cstddef>
#include <vector>

namespace quavrel {

class PartsLoudness {
public:
    // Throws std::invalid_argument for a rate below 16 Hz (as libebur128 does).
    PartsLoudness(int sampleRate, std::size_t parts);

    std::size_t parts() const { return parts_; }
    // `frames` frames of `stride` samples each; part p's L and R are samples first + 2p and
    // first + 2p + 1 of every frame.
    void add(const float* wide, std::size_t frames, std::size_t stride, std::size_t first);
    // LUFS; -HUGE_VAL for silence (no 400 ms block above the absolute gate).
    double integratedLufs(std::size_t part) const;
    // The loudest sample of the part's two channels, linear (1.0 = full scale).
    float samplePeak(std::size_t part) const;

private:
    void filter(const float* in, std::size_t frames, std::size_t stride);
    void endSubBlock();

    std::size_t parts_;
    std::size_t channels_;        // 2 * parts_
    std::size_t subBlockFrames_;  // 100 ms, rounded as libebur128 rounds it
    std::size_t needed_;          // frames still missing from the current 100 ms
    std::size_t subBlocksSeen_ = 0;
    double b_[5]{}, a_[5]{};      // K-weighting, direct form II

    // A part's L and R side by side: one vector operation filters both (GCC/Clang vector
    // extension, so that it holds at -O2 too, where loops of unknown length stay scalar).
    using Pair = double __attribute__((vector_size(2 * sizeof(double))));

    // Filter state: four arrays of one Pair per part, holding v[n-1] .. v[n-4]; they change
    // roles each frame instead of moving their contents.
    std::vector<Pair> history_;  // 4 * parts_
    std::size_t newest_ = 0;     // which of the four arrays holds v[n-1]
    std::vector<Pair> energy_;   // per part: sums of squares in the current 100 ms
    std::vector<Pair> peak_;     // per part: loudest |sample| of L and R
    std::vector<double> recent_;   // per part: the last four 100 ms energies (ring)
    std::vector<std::vector<float>> blocks_;  // per part: mean squares of the 400 ms blocks above the absolute gate
};

}  // namespace quavrel
