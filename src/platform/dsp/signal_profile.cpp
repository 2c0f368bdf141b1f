// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/signal_profile.h"

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace quavrel {

namespace {

constexpr double SteadyLevelDb = 3.0;       // the range of a steady run's levels (of its seconds)
constexpr double SteadySimilarity = 0.85;   // a second's mean spectrum against the previous second's
constexpr double StuckSeconds = 10.0;       // the longest steady run of a flat stem
constexpr double StuckRunSeconds = 5.0;     // runs this long count towards its share
constexpr double StuckShare = 0.5;          // of the sounding windows
constexpr double NoiseFlatness = 0.35;      // a noise-like window
constexpr double NoiseShare = 0.6;          // of the sounding windows
constexpr double NoiseMinSeconds = 2.0;     // less sound than this is never called noise
constexpr double SoundingFloorDb = -80.0;   // window RMS, dBFS
constexpr double SoundingRangeDb = 40.0;    // below the loudest window
constexpr double LowestBandHz = 80.0;
constexpr double WindowSeconds = 0.1;
constexpr std::size_t WindowsPerBlock = 10;  // a second: what steadiness is judged on
constexpr double BlockSeconds = WindowSeconds * WindowsPerBlock;

double Db(double meanSquare) { return meanSquare > 0.0 ? 10.0 * std::log10(meanSquare) : -HUGE_VAL; }

// log2 of a positive normal float within 1e-4: its exponent, and a polynomial of its
// mantissa in [1, 2); branch-free, so that a loop over a spectrum vectorises.
inline float ApproxLog2(float x) {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
    const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);
    return exponent + (-1.7417939f + (2.8212026f + (-1.4699568f + (0.44717955f - 0.056570851f * m) * m) * m) * m);
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

}  // namespace

// The transform and its buffers, aligned as its SIMD code wants them (with unaligned
// buffers it falls back to code several times slower).
struct SignalProfile::Fft {
    AVTXContext* context = nullptr;
    av_tx_fn transform = nullptr;
    float* in = nullptr;   // the frame, fftPoints_ samples
    float* out = nullptr;  // fftPoints_/2 + 1 complex values
    ~Fft() {
        av_tx_uninit(&context);
        av_free(in);
        av_free(out);
    }
};

SignalProfile::SignalProfile(int sampleRate) : fft_(std::make_unique<Fft>()) {
    if (sampleRate < 8000) throw std::invalid_argument("a signal profile needs a rate of 8 kHz or more");
    windowFrames_ = static_cast<std::size_t>(std::lround(sampleRate * WindowSeconds));
    // The frame is the window's first spanFrames_ frames, at half the rate (each two frames
    // averaged): the resolution of a transform twice as long (10.8 Hz at 44.1 kHz, enough to
    // part the harmonics of a bass note) at half its cost; what the averaging folds down from
    // the top octave is too little to change a flatness.
    fftPoints_ = 1;
    while (fftPoints_ * 4 <= windowFrames_) fftPoints_ *= 2;
    spanFrames_ = 2 * fftPoints_;
    const float scale = 1.0f;
    fft_->in = static_cast<float*>(av_malloc(fftPoints_ * sizeof(float)));
    fft_->out = static_cast<float*>(av_malloc((fftPoints_ + 2) * sizeof(float)));
    if (!fft_->in || !fft_->out ||
        av_tx_init(&fft_->context, &fft_->transform, AV_TX_FLOAT_RDFT, 0, static_cast<int>(fftPoints_), &scale, 0) < 0)
        throw std::runtime_error("cannot set up an FFT of " + std::to_string(fftPoints_) + " points");

    hann_.resize(fftPoints_);
    // Hann, times 1/4: each sample is the sum of two frames' L and R.
    for (std::size_t i = 0; i < fftPoints_; ++i) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(fftPoints_);
        hann_[i] = static_cast<float>(0.25 * (0.5 - 0.5 * std::cos(phase)));
    }
    const std::size_t bins = fftPoints_ / 2 + 1;
    power_.resize(bins);
    blockPower_.resize(bins);
    previousBlock_.resize(bins);
    // Octave bands from 80 Hz (and at least 4 bins wide) up to the last bin.
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(spanFrames_);
    std::size_t start = std::max<std::size_t>(4, static_cast<std::size_t>(std::ceil(LowestBandHz / binHz)));
    for (; start < bins; start *= 2) bandStarts_.push_back(start);
    bandStarts_.push_back(bins);
}

SignalProfile::~SignalProfile() = default;

void SignalProfile::add(const float* frames, std::size_t count, std::size_t stride) {
    for (std::size_t k = 0; k < count;) {
        const std::size_t take = std::min(count - k, windowFrames_ - inWindow_);
        const float* const in = frames + k * stride;
        // Until a sample above the silence floor turns up, every sample is looked at.
        for (std::size_t i = 0; !heard_ && i < take; ++i)
            heard_ = std::fabs(in[i * stride]) >= SilentBelow || std::fabs(in[i * stride + 1]) >= SilentBelow;
        // The window's FFT frame (its first spanFrames_ frames) and its energy; two sums in
        // turn, so that the additions do not wait on each other.
        const std::size_t toFrame = std::min(take, spanFrames_ - framed_);
        float e0 = 0.0f, e1 = 0.0f;
        std::size_t i = 0;
        for (; i + 2 <= toFrame; i += 2) {
            const float l0 = in[i * stride], r0 = in[i * stride + 1];
            const float l1 = in[(i + 1) * stride], r1 = in[(i + 1) * stride + 1];
            e0 += l0 * l0 + r0 * r0;
            e1 += l1 * l1 + r1 * r1;
        }
        for (; i < toFrame; ++i) e0 += in[i * stride] * in[i * stride] + in[i * stride + 1] * in[i * stride + 1];
        energy_ += static_cast<double>(e0) + e1;
        // Two frames make one sample of the FFT frame; a pair split between two calls is
        // completed by the second.
        const auto mid = [&](std::size_t at) { return in[at * stride] + in[at * stride + 1]; };
        i = 0;
        if (framed_ % 2 == 1 && toFrame > 0) {
            fft_->in[framed_ / 2] = (half_ + mid(0)) * hann_[framed_ / 2];
            i = 1;
        }
        float* const frame = fft_->in + (framed_ + i) / 2;
        const float* const hann = hann_.data() + (framed_ + i) / 2;
        std::size_t n = 0;
        for (; i + 2 <= toFrame; i += 2, ++n) frame[n] = (mid(i) + mid(i + 1)) * hann[n];
        if (i < toFrame) half_ = mid(i);
        framed_ += toFrame;
        if (toFrame > 0 && framed_ == spanFrames_) analyseFrame();
        inWindow_ += take;
        k += take;
        if (inWindow_ == windowFrames_) endWindow();
    }
}

void SignalProfile::analyseFrame() {
    fft_->transform(fft_->context, fft_->out, fft_->in, sizeof(float));
    const float* spectrum = fft_->out;
    const std::size_t bins = power_.size();
    for (std::size_t b = 0; b < bins; ++b)
        power_[b] = spectrum[2 * b] * spectrum[2 * b] + spectrum[2 * b + 1] * spectrum[2 * b + 1] + 1e-30f;
    for (std::size_t b = 0; b < bins; ++b) blockPower_[b] += power_[b];

    // Energy-weighted flatness of the octave bands; a band's flatness is 2^(mean log2 P) / mean P.
    double weighted = 0.0, total = 0.0;
    for (std::size_t band = 0; band + 1 < bandStarts_.size(); ++band) {
        float sum = 0.0f, logSum = 0.0f;
        const std::size_t from = bandStarts_[band], to = bandStarts_[band + 1];
        for (std::size_t b = from; b < to; ++b) {
            sum += power_[b];
            logSum += ApproxLog2(power_[b]);
        }
        const float n = static_cast<float>(to - from);
        const double flatness = std::exp2(static_cast<double>(logSum / n)) / (static_cast<double>(sum) / n);
        weighted += flatness * sum;
        total += sum;
    }
    current_.flatness = total > 0.0 ? static_cast<float>(std::min(1.0, weighted / total)) : 0.0f;
}

void SignalProfile::endWindow() {
    current_.meanSquare = static_cast<float>(energy_ / (2.0 * static_cast<double>(spanFrames_)));
    windows_.push_back(current_);
    current_ = Window{};
    energy_ = 0.0;
    inWindow_ = 0;
    framed_ = 0;
    if (windows_.size() % WindowsPerBlock == 0) endBlock();
}

void SignalProfile::endBlock() {
    Block block;
    double energy = 0.0;
    for (std::size_t w = windows_.size() - WindowsPerBlock; w < windows_.size(); ++w) energy += windows_[w].meanSquare;
    block.meanSquare = static_cast<float>(energy / WindowsPerBlock);
    double dot = 0.0, norm = 0.0, normPrevious = 0.0;
    for (std::size_t b = 0; b < blockPower_.size(); ++b) {
        dot += static_cast<double>(blockPower_[b]) * previousBlock_[b];
        norm += static_cast<double>(blockPower_[b]) * blockPower_[b];
        normPrevious += static_cast<double>(previousBlock_[b]) * previousBlock_[b];
    }
    block.similarity = !blocks_.empty() && norm > 0.0 && normPrevious > 0.0 ? static_cast<float>(dot / std::sqrt(norm * normPrevious)) : 0.0f;
    blocks_.push_back(block);
    std::swap(blockPower_, previousBlock_);
    std::fill(blockPower_.begin(), blockPower_.end(), 0.0f);
}

SignalProfile::Verdict SignalProfile::verdict(bool isDrum) const {
    Verdict v;
    if (!heard_) {
        v.silent = true;
        v.why = "no sound above -90 dBFS";
        return v;
    }
    // The windows so far, with the last one if its FFT frame is complete.
    std::vector<Window> all = windows_;
    if (framed_ == spanFrames_) {
        Window last = current_;
        last.meanSquare = static_cast<float>(energy_ / (2.0 * static_cast<double>(spanFrames_)));
        all.push_back(last);
    }
    double loudest = -HUGE_VAL;
    for (const Window& w : all) loudest = std::max(loudest, Db(w.meanSquare));
    const double floor = std::max(SoundingFloorDb, loudest - SoundingRangeDb);
    std::size_t sounding = 0, noisy = 0;
    std::vector<double> noisyFlatness;
    for (const Window& w : all)
        if (Db(w.meanSquare) > floor) {
            ++sounding;
            if (w.flatness > NoiseFlatness) {
                ++noisy;
                noisyFlatness.push_back(w.flatness);
            }
        }
    if (sounding == 0) return v;

    // Steady runs: consecutive sounding seconds within SteadyLevelDb of each other, each
    // second's spectrum like the one before.
    std::size_t longest = 0, inLongRuns = 0, run = 0;
    double low = 0.0, high = 0.0;
    const auto closeRun = [&] {
        longest = std::max(longest, run);
        if (static_cast<double>(run) * BlockSeconds >= StuckRunSeconds) inLongRuns += run * WindowsPerBlock;
        run = 0;
    };
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const Block& block = blocks_[b];
        const double db = Db(block.meanSquare);
        // A tone: a noise can be as steady, but is no stuck note.
        double flatness = 0.0;
        for (std::size_t w = b * WindowsPerBlock; w < (b + 1) * WindowsPerBlock; ++w) flatness += windows_[w].flatness;
        if (db <= floor || flatness / WindowsPerBlock > NoiseFlatness) {
            closeRun();
            continue;
        }
        if (run > 0 && std::max(high, db) - std::min(low, db) <= SteadyLevelDb && block.similarity >= SteadySimilarity) {
            low = std::min(low, db);
            high = std::max(high, db);
            ++run;
            continue;
        }
        closeRun();
        run = 1;
        low = high = db;
    }
    closeRun();
    const double longestSeconds = static_cast<double>(longest) * BlockSeconds;
    v.steadySeconds = longestSeconds;
    v.noiseShare = static_cast<double>(noisy) / static_cast<double>(sounding);
    if (longestSeconds >= StuckSeconds && static_cast<double>(inLongRuns) >= StuckShare * static_cast<double>(sounding)) {
        v.flat = true;
        v.why = "a steady tone for " + Seconds(longestSeconds);
    }

    const double soundingSeconds = static_cast<double>(sounding) * WindowSeconds;
    if (!isDrum && soundingSeconds >= NoiseMinSeconds && static_cast<double>(noisy) >= NoiseShare * static_cast<double>(sounding)) {
        std::sort(noisyFlatness.begin(), noisyFlatness.end());
        const double median = noisyFlatness[noisyFlatness.size() / 2];
        char text[96];
        std::snprintf(text, sizeof text, "noise-like (spectral flatness %.2f) for %.0f%% of its sound", median,
                      100.0 * static_cast<double>(noisy) / static_cast<double>(sounding));
        v.noiseLike = true;
        v.why += (v.why.empty() ? "" : "; ") + std::string(text);
    }
    return v;
}

}  // namespace quavrel
