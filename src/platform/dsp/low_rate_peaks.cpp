// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/low_rate_peaks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/dsp/inter_sample_peaks.h"

namespace quavrel {

namespace {

// The filter: a sinc cut off a little under the stream's Nyquist frequency, under a Kaiser
// window as wide as the taps.
constexpr double Cutoff = 0.97;       // of the stream's Nyquist frequency
constexpr double KaiserBeta = 9.0;

double KaiserSinc(double distance, double halfWidth) {
    const double ratio = distance / halfWidth;
    if (std::abs(ratio) >= 1.0) return 0.0;
    const double x = std::numbers::pi * Cutoff * distance;
    const double sinc = distance == 0.0 ? 1.0 : std::sin(x) / x;
    const double window = std::cyl_bessel_i(0.0, KaiserBeta * std::sqrt(1.0 - ratio * ratio)) /
                          std::cyl_bessel_i(0.0, KaiserBeta);
    return Cutoff * sinc * window;
}

// The points at fifths of an interval, with the samples at its ends, lie at most a tenth of
// a sample from any point of it; a tenth of a sample from its crest, a signal within its band
// (here up to 1.2 times the stream's Nyquist frequency, what the filter's edge lets through)
// is still at cos(2 pi * 0.6 * 0.1) = 0.93 of it (0.63 dB under). An interval whose coarse
// points and ends stay under the peak found so far by more than that holds no point above it.
constexpr float CoarseMargin = 1.1f;

// Taps for the points `offsets` (fractions of an interval, at most four; the rest zero).
template <typename Lanes>
void FillGroup(Lanes* taps, const double* offsets, std::size_t count, int tapCount, int before, float* bound) {
    for (std::size_t lane = 0; lane < count; ++lane) {
        std::vector<double> h(static_cast<std::size_t>(tapCount));
        double sum = 0.0;
        for (int t = 0; t < tapCount; ++t) {
            h[static_cast<std::size_t>(t)] = KaiserSinc(before + offsets[lane] - t, tapCount / 2.0);
            sum += h[static_cast<std::size_t>(t)];
        }
        // Each point normalised to unity gain at DC, so that a constant stays constant.
        double absolute = 0.0;
        for (int t = 0; t < tapCount; ++t) {
            const float tap = static_cast<float>(h[static_cast<std::size_t>(t)] / sum);
            taps[t][lane] = tap;
            absolute += std::abs(tap);
        }
        *bound = std::max(*bound, static_cast<float>(absolute));
    }
}

template <typename Lanes>
float LoudestLane(Lanes v) {
    return std::max(std::max(std::abs(v[0]), std::abs(v[1])), std::max(std::abs(v[2]), std::abs(v[3])));
}

}  // namespace

LowRatePeaks::LowRatePeaks(int sampleRate, int channels)
    : channels_(static_cast<std::size_t>(std::max(1, channels))),
      // (Below 8 kHz, which no decoder here gives, 24 points still: a coarser grid, not an
      // unbounded filter bank.)
      points_(std::clamp((GridRate + std::max(1, sampleRate) - 1) / std::max(1, sampleRate), 1, MostPoints)),
      taps_(((static_cast<std::size_t>(points_ - 1) + LaneCount - 1) / LaneCount) * Taps, Lanes{}),
      groups_(taps_.size() / Taps),
      line_(channels_, Before, After) {
    // Point p (1 .. points_-1) lies p/points_ of the way from frame q to q+1; tap t reads
    // frame q - Before + t.
    for (std::size_t g = 0; g < groups_; ++g) {
        double offsets[LaneCount];
        std::size_t count = 0;
        for (std::size_t p = g * LaneCount + 1; p < static_cast<std::size_t>(points_) && count < LaneCount; ++p)
            offsets[count++] = double(p) / points_;
        FillGroup(&taps_[g * Taps], offsets, count, Taps, Before, &bound_);
    }
    const double fifths[LaneCount] = {0.2, 0.4, 0.6, 0.8};
    fifths_.assign(Taps, Lanes{});
    FillGroup(fifths_.data(), fifths, LaneCount, Taps, Before, &bound_);
    // The short filter is the filter's central taps: its points differ from the filter's by
    // the taps it leaves out times the samples they read.
    const std::size_t skipped = Before - QuickBefore;
    quick_.assign(fifths_.begin() + static_cast<std::ptrdiff_t>(skipped),
                  fifths_.begin() + static_cast<std::ptrdiff_t>(skipped + QuickTaps));
    for (std::size_t lane = 0; lane < LaneCount; ++lane) {
        double error = 0.0;
        for (std::size_t t = 0; t < Taps; ++t)
            if (t < skipped || t >= skipped + QuickTaps) error += std::abs(fifths_[t][lane]);
        quickError_ = std::max(quickError_, static_cast<float>(error) * 1.0001f);
    }
    // Every point (the fifths included) as its taps on the NearFrames frames around the
    // interval and its other taps: no point exceeds the loudest near sample times nearBound_
    // plus the loudest of the others times farBound_.
    const std::size_t nearFirst = Before - (NearFrames / 2 - 1);
    const auto split = [&](const std::vector<Lanes>& taps) {
        for (std::size_t g = 0; g < taps.size() / Taps; ++g)
            for (std::size_t lane = 0; lane < LaneCount; ++lane) {
                double nearSum = 0.0, farSum = 0.0;
                for (std::size_t t = 0; t < Taps; ++t)
                    (t >= nearFirst && t < nearFirst + NearFrames ? nearSum : farSum) += std::abs(taps[g * Taps + t][lane]);
                nearBound_ = std::max(nearBound_, static_cast<float>(nearSum));
                farBound_ = std::max(farBound_, static_cast<float>(farSum));
            }
    };
    split(taps_);
    split(fifths_);
    // A little above the exact bounds, so that no rounding of the sums can beat them.
    bound_ *= 1.0001f;
    nearBound_ *= 1.0001f;
    farBound_ *= 1.0001f;
}

LowRatePeaks::Lanes LowRatePeaks::points(const Lanes* taps, std::size_t count, const float* x) const {
    Lanes sum{};
    for (std::size_t t = 0; t < count; ++t) sum += taps[t] * x[t * channels_];
    return sum;
}

float LowRatePeaks::between(const float* frame, float peak, float loudest) const {
    const float* first = frame - Before * channels_;
    const float* quickFirst = frame - QuickBefore * channels_;
    // Five points per sample: the points are the fifths themselves.
    const bool fifthsOnly = points_ == 5;
    const float* nearFirst = frame - (NearFrames / 2 - 1) * channels_;
    for (std::size_t c = 0; c < channels_; ++c) {
        // Quiet around the interval: no point of it can beat the peak.
        float near = 0.0f;
        for (std::size_t f = 0; f < NearFrames; ++f) near = std::max(near, std::abs(nearFirst[f * channels_ + c]));
        if (near * nearBound_ + loudest * farBound_ <= peak) continue;
        // What the filter's fifths can be at most, from the short filter's.
        const float fifths = LoudestLane(points(quick_.data(), QuickTaps, quickFirst + c)) + quickError_ * loudest;
        if (fifthsOnly) {
            if (fifths > peak) peak = std::max(peak, LoudestLane(points(taps_.data(), Taps, first + c)));
            continue;
        }
        const float ends = std::max(std::abs(frame[c]), std::abs(frame[channels_ + c]));
        if (std::max(ends, fifths) * CoarseMargin <= peak) continue;
        if (std::max(ends, LoudestLane(points(fifths_.data(), Taps, first + c))) * CoarseMargin <= peak) continue;
        for (std::size_t g = 0; g < groups_; ++g)
            peak = std::max(peak, LoudestLane(points(&taps_[g * Taps], Taps, first + c)));
    }
    return peak;
}

float LowRatePeaks::scan(const std::vector<float>& line, std::size_t first, std::size_t last, float peak) const {
    for (std::size_t run = first; run < last; run += RunFrames) {
        const std::size_t end = std::min(last, run + RunFrames);
        // Every sample any point of this run reads.
        const float* from = line.data() + (run - Before) * channels_;
        const float* to = line.data() + (end + After) * channels_;
        const float loudest = InterSamplePeaks::Loudest(from, to);
        if (loudest * bound_ <= peak) continue;
        for (std::size_t q = run; q < end; ++q) peak = between(line.data() + q * channels_, peak, loudest);
    }
    return peak;
}

void LowRatePeaks::add(const float* interleaved, std::size_t frames) {
    if (frames == 0) return;
    samplePeak_ = std::max(samplePeak_, InterSamplePeaks::Loudest(interleaved, interleaved + frames * channels_));
    line_.add(interleaved, frames, [&](const std::vector<float>& line, std::size_t first, std::size_t last) {
        truePeak_ = std::max(samplePeak_, scan(line, first, last, std::max(samplePeak_, truePeak_)));
    });
}

double LowRatePeaks::truePeak() const {
    float peak = std::max(samplePeak_, truePeak_);
    line_.finish([&](const std::vector<float>& line, std::size_t first, std::size_t last) {
        peak = scan(line, first, last, peak);
    });
    return std::max(samplePeak_, peak);
}

}  // namespace quavrel
