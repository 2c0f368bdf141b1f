// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/parts_loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace quavrel {

namespace {

constexpr std::size_t SubBlocksPerBlock = 4;  // 400 ms blocks, a new one every 100 ms
// Mean square of a block at -70 LUFS: quieter blocks do not count at all.
const double AbsoluteGate = std::pow(10.0, (-70.0 + 0.691) / 10.0);
// Blocks more than 10 LU below the mean of those above the absolute gate do not count either.
const double RelativeGate = std::pow(10.0, -10.0 / 10.0);

// Results below the smallest normal double become zero while it lives. The filter's state
// decays into subnormals once a part falls silent, and every operation on them costs some
// hundred times a normal one on x86; libebur128 flushes them the same way.
class FlushSubnormals {
public:
#if defined(__SSE2__)
    FlushSubnormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | _MM_FLUSH_ZERO_ON); }
    ~FlushSubnormals() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
#endif
};

}  // namespace

PartsLoudness::PartsLoudness(int sampleRate, std::size_t parts)
    : parts_(parts), channels_(2 * parts) {
    if (sampleRate < 16) throw std::invalid_argument("Cannot measure loudness at " + std::to_string(sampleRate) + " Hz");
    const double rate = sampleRate;
    subBlockFrames_ = (static_cast<std::size_t>(sampleRate) + 5) / 10;
    needed_ = subBlockFrames_;

    // The K-weighting pre-filter (a high shelf) and the RLB high-pass, derived for this
    // rate by the bilinear transform with libebur128's constants, then cascaded.
    double K = std::tan(std::numbers::pi * 1681.974450955533 / rate);
    double Q = 0.7071752369554196;
    const double Vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double Vb = std::pow(Vh, 0.4996667741545416);
    const double a0 = 1.0 + K / Q + K * K;
    const double pb[3] = {(Vh + Vb * K / Q + K * K) / a0, 2.0 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0};
    const double pa[3] = {1.0, 2.0 * (K * K - 1.0) / a0, (1.0 - K / Q + K * K) / a0};
    K = std::tan(std::numbers::pi * 38.13547087602444 / rate);
    Q = 0.5003270373238773;
    const double rb[3] = {1.0, -2.0, 1.0};
    const double ra[3] = {1.0, 2.0 * (K * K - 1.0) / (1.0 + K / Q + K * K), (1.0 - K / Q + K * K) / (1.0 + K / Q + K * K)};
    b_[0] = pb[0] * rb[0];
    b_[1] = pb[0] * rb[1] + pb[1] * rb[0];
    b_[2] = pb[0] * rb[2] + pb[1] * rb[1] + pb[2] * rb[0];
    b_[3] = pb[1] * rb[2] + pb[2] * rb[1];
    b_[4] = pb[2] * rb[2];
    a_[0] = pa[0] * ra[0];
    a_[1] = pa[0] * ra[1] + pa[1] * ra[0];
    a_[2] = pa[0] * ra[2] + pa[1] * ra[1] + pa[2] * ra[0];
    a_[3] = pa[1] * ra[2] + pa[2] * ra[1];
    a_[4] = pa[2] * ra[2];

    history_.assign(4 * parts_, Pair{});
    energy_.assign(parts_, Pair{});
    peak_.assign(parts_, Pair{});
    recent_.assign(SubBlocksPerBlock * parts_, 0.0);
    blocks_.resize(parts_);
}

void PartsLoudness::add(const float* wide, std::size_t frames, std::size_t stride, std::size_t first) {
    if (parts_ == 0 || frames == 0) return;
    if (first + channels_ > stride) throw std::invalid_argument("The parts do not fit in the frames");
    const FlushSubnormals flush;
    const float* in = wide + first;
    while (frames > 0) {
        const std::size_t n = std::min(frames, needed_);
        filter(in, n, stride);
        in += n * stride;
        frames -= n;
        needed_ -= n;
        if (needed_ == 0) endSubBlock();
    }
}

void PartsLoudness::filter(const float* in, std::size_t frames, std::size_t stride) {
    const std::size_t parts = parts_;
    auto splat = [](double value) { return Pair{value, value}; };
    const Pair a1 = splat(a_[1]), a2 = splat(a_[2]), a3 = splat(a_[3]), a4 = splat(a_[4]);
    const Pair b0 = splat(b_[0]), b1 = splat(b_[1]), b2 = splat(b_[2]), b3 = splat(b_[3]), b4 = splat(b_[4]);
    Pair* const history = history_.data();
    Pair* const energy = energy_.data();
    Pair* const peak = peak_.data();
    std::size_t newest = newest_;
    for (std::size_t f = 0; f < frames; ++f, in += stride) {
        // v[n-1] .. v[n-4] of every part; the oldest array takes v[n] and becomes the newest.
        const Pair* v1 = history + newest * parts;
        const Pair* v2 = history + ((newest + 1) & 3) * parts;
        const Pair* v3 = history + ((newest + 2) & 3) * parts;
        Pair* v4 = history + ((newest + 3) & 3) * parts;
        for (std::size_t p = 0; p < parts; ++p) {
            // libebur128's filter step on L and R at once, the feedback of the newest value
            // subtracted last: each sample then waits on one multiply and one subtraction of
            // the one before, not on the whole sum (the same figures to far below 0.01 LU).
            const Pair x = {in[2 * p], in[2 * p + 1]};
            const Pair v0 = x - a4 * v4[p] - a3 * v3[p] - a2 * v2[p] - a1 * v1[p];
            const Pair y = b0 * v0 + b1 * v1[p] + b2 * v2[p] + b3 * v3[p] + b4 * v4[p];
            v4[p] = v0;
            energy[p] += y * y;
            const Pair magnitude = x < Pair{} ? -x : x;
            peak[p] = peak[p] < magnitude ? magnitude : peak[p];
        }
        newest = (newest + 3) & 3;
    }
    newest_ = newest;
}

void PartsLoudness::endSubBlock() {
    needed_ = subBlockFrames_;
    double* slot = recent_.data() + (subBlocksSeen_ % SubBlocksPerBlock) * parts_;
    for (std::size_t p = 0; p < parts_; ++p) {
        slot[p] = energy_[p][0] + energy_[p][1];
        energy_[p] = Pair{};
    }
    if (++subBlocksSeen_ < SubBlocksPerBlock) return;
    const double blockFrames = static_cast<double>(SubBlocksPerBlock * subBlockFrames_);
    for (std::size_t p = 0; p < parts_; ++p) {
        double sum = 0.0;
        for (std::size_t k = 0; k < SubBlocksPerBlock; ++k) sum += recent_[k * parts_ + p];
        const double meanSquare = sum / blockFrames;
        if (meanSquare >= AbsoluteGate) blocks_[p].push_back(static_cast<float>(meanSquare));
    }
}

double PartsLoudness::integratedLufs(std::size_t part) const {
    const std::vector<float>& blocks = blocks_.at(part);
    if (blocks.empty()) return -HUGE_VAL;
    double sum = 0.0;
    for (float z : blocks) sum += z;
    const double threshold = sum / static_cast<double>(blocks.size()) * RelativeGate;
    double gated = 0.0;
    std::size_t counted = 0;
    for (float z : blocks)
        if (z >= threshold) {
            gated += z;
            ++counted;
        }
    if (counted == 0) return -HUGE_VAL;
    return 10.0 * std::log10(gated / static_cast<double>(counted)) - 0.691;
}

float PartsLoudness::samplePeak(std::size_t part) const {
    const Pair& peak = peak_.at(part);
    return static_cast<float>(std::max(peak[0], peak[1]));  // exact: the samples were floats
}

}  // namespace quavrel
