// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Equal stem balance (setting `stembalance` 1): every stem brought to one integrated
// loudness before the stems are summed, so the mix is the sum of the balanced stems. Works
// on wide frames (the mix's two channels, then two per stem): the gains come from a whole
// raw rendering, then every frame has its stems scaled and its mix made again as their sum.
#include <cstddef>
#include <memory>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

class PartsLoudness;

inline bool BalancesStems(const TConfig& config) { return config.stems != 0 && config.stembalance == 1; }

class StemBalance {
public:
    // `width`: samples per frame; the first `balanced` stems are brought to one loudness
    // (a shared-effects stem after them keeps its level).
    StemBalance(int rate, int width, std::size_t balanced);
    ~StemBalance();
    StemBalance(const StemBalance&) = delete;
    StemBalance& operator=(const StemBalance&) = delete;

    // The raw rendering, in order.
    void measure(const float* wide, std::size_t frames);
    // Once it is all measured: every stem that sounds goes to the mean of their loudness
    // (at most 40 dB up or down); a silent one keeps its level.
    void settle();
    // Scales the stems of `frames` wide frames and makes the mix their sum.
    void apply(float* wide, std::size_t frames) const;
    // One per stem, dB.
    const std::vector<double>& gainsDb() const { return gainsDb_; }

private:
    int width_;
    std::size_t parts_;
    std::unique_ptr<PartsLoudness> loudness_;
    std::vector<double> gainsDb_;
    std::vector<float> gains_;
};

}  // namespace quavrel
