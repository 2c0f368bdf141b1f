// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/normalised_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/datasets/stem_balance.h"
#include "engine/midi_reader.h"
#include "platform/dsp/wide_frames.h"
#include "engine/sound_chain.h"
#include "platform/dsp/loudness_meter.h"

namespace quavrel {

namespace {
constexpr int Channels = SoundChain::Channels;
constexpr std::size_t ChunkFrames = 1024;
// The gain is corrected while the finished stream misses the target by more than this.
constexpr double MeasureToleranceLu = 0.2;
constexpr int Corrections = 2;
// A gain never goes beyond this, so that near-silence is not raised into noise.
constexpr double MaxGainDb = 40.0;
// A decoded true peak counts as above the ceiling from here: our meter and FFmpeg's
// ebur128 (which oversamples to 192 kHz) agree within a few hundredths of a dB.
constexpr double AcceptPeakDb = TruePeakCeilingDb - 0.05;
// A take written again aims its true peak this low, so that one more take is enough.
constexpr double AimPeakDb = TruePeakCeilingDb - 0.15;

double DbToLinear(double db) { return std::pow(10.0, db / 20.0); }

double LinearToDb(double v) { return v > 0.0 ? 20.0 * std::log10(v) : -HUGE_VAL; }

// Both channels of each frame's mix become their average (what a mono output writes).
void FoldToMono(float* frames, std::size_t count, int width) {
    for (std::size_t f = 0; f < count; ++f) {
        float* frame = frames + f * static_cast<std::size_t>(width);
        frame[0] = frame[1] = (frame[0] + frame[1]) * 0.5f;
    }
}

float MixPeak(const float* mix, std::size_t frames) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames * Channels; ++i) peak = std::max(peak, std::abs(mix[i]));
    return peak;
}
}  // namespace

std::optional<Take> RetakeFor(const Take& take, std::optional<double> target, double lufs, double truePeakDb,
                              double renderedPeakDb) {
    const bool heard = std::isfinite(lufs);
    const bool offTarget = target && heard && std::abs(*target - lufs) > NormalisedRender::ToleranceLu;
    const bool aboveCeiling = std::isfinite(truePeakDb) && truePeakDb > AcceptPeakDb;
    if (!offTarget && !aboveCeiling) return std::nullopt;
    Take next = take;
    if (!target) {
        // Nothing to keep but the ceiling: the whole stream comes down by the excess.
        next.gainDb = take.gainDb - (truePeakDb - AimPeakDb);
        return next;
    }
    if (heard) next.gainDb = take.gainDb + (*target - lufs);
    if (aboveCeiling) {
        // What the encoder added to the loudest it was given comes off the guard's ceiling,
        // so that the loudness stays and only the peaks come down.
        // Where the guard held the peaks the decoded peak follows its ceiling: that comes
        // down by the excess too (some encoders add more the harder the guard works).
        const double added = std::max(0.0, truePeakDb - renderedPeakDb);
        next.ceilingDb = std::min({take.ceilingDb, AimPeakDb - added, take.ceilingDb - (truePeakDb - AimPeakDb)});
    }
    return next;
}

NormalisedRender::NormalisedRender(TMIDIReader& reader, std::optional<double> targetLufs, int outputChannels,
                                   bool monoToo, const std::atomic<bool>& cancel, std::function<void(int)> progress,
                                   std::size_t memoryBytes)
    : reader_(reader),
      target_(targetLufs),
      firstChannels_(outputChannels == 1 ? 1 : Channels),
      monoToo_(monoToo || outputChannels == 1),
      cancel_(cancel),
      onProgress_(std::move(progress)),
      spill_(targetLufs ? memoryBytes : std::min(memoryBytes, KeptMemoryBytes)),
      stages_(reader.GetSampleRate(), reader.GetFrameChannels(), Channels),
      rate_(reader.GetSampleRate()),
      width_(reader.GetFrameChannels()),
      in_(ChunkFrames * static_cast<std::size_t>(width_)),
      out_(stages_.MaxOutputFrames(ChunkFrames) * static_cast<std::size_t>(width_)) {}

NormalisedRender::~NormalisedRender() = default;

void NormalisedRender::balanceStems(std::size_t balanced) {
    if (width_ > Channels) balance_ = std::make_unique<StemBalance>(rate_, width_, balanced);
}

// The raw frames just read into in_, balanced.
void NormalisedRender::balanceRaw(std::size_t frames) {
    if (balance_) balance_->apply(in_.data(), frames);
}

const float* NormalisedRender::MeterInput(const float* frames, std::size_t count, int meterChannels) {
    const float* mix = MixOfWideFrames(frames, count, width_, mix_);
    if (meterChannels == Channels) return mix;
    // As the sample converter writes a mono output: the average of the two.
    if (mono_.size() < count) mono_.resize(count);
    for (std::size_t f = 0; f < count; ++f) mono_[f] = (mix[f * Channels] + mix[f * Channels + 1]) * 0.5f;
    return mono_.data();
}

// The measuring pass: the raw piece into the spill buffer and the meters. False on cancel.
bool NormalisedRender::measure() {
    LoudnessMeter stereo(rate_, Channels, LoudnessMeter::LoudnessOnly);
    std::optional<LoudnessMeter> mono;
    if (monoToo_) mono.emplace(rate_, 1, LoudnessMeter::LoudnessOnly);
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    float peak = 0.0f;
    float monoPeak = 0.0f;
    // The mix of raw frames into the meters and the peaks.
    const auto meterMix = [&](const float* samples, std::size_t frames) {
        const float* mix = MeterInput(samples, frames, Channels);
        peak = std::max(peak, MixPeak(mix, frames));
        stereo.add(mix, frames);
        if (mono) {
            const float* folded = MeterInput(samples, frames, 1);
            for (std::size_t f = 0; f < frames; ++f) monoPeak = std::max(monoPeak, std::abs(folded[f]));
            mono->add(folded, frames);
        }
    };
    while (!reader_.ReadBlock(data, bytes)) {
        if (cancel_.load()) return false;
        const auto* samples = reinterpret_cast<const float*>(data);
        const std::size_t count = bytes / sizeof(float);
        const std::size_t frames = count / static_cast<std::size_t>(width_);
        // With a balance the mix is measured once the stems are balanced, below.
        if (balance_) balance_->measure(samples, frames);
        else meterMix(samples, frames);
        spill_.append(samples, count);
        const int percent = reader_.GetProgress() * RenderPercent / 100;
        if (percent > progress_) {
            progress_ = percent;
            if (onProgress_) onProgress_(progress_);
        }
    }
    frames_ = static_cast<std::int64_t>(spill_.size() / static_cast<std::size_t>(width_));
    if (balance_) {
        balance_->settle();
        spill_.rewind();
        std::size_t got = 0;
        while ((got = spill_.read(in_.data(), in_.size()) / static_cast<std::size_t>(width_)) > 0) {
            balanceRaw(got);
            meterMix(in_.data(), got);
        }
    }
    sourcePeak_ = peak;
    monoPeak_ = monoPeak;
    stereoTake_ = Take{gainFor(stereo.integratedLufs(), Channels)};
    if (mono) monoTake_ = Take{gainFor(mono->integratedLufs(), 1), TruePeakCeilingDb, true};
    first_ = current_ = takeFor(firstChannels_);
    startStages(stages_, first_);
    spill_.rewind();
    return !cancel_.load();
}

// The gain that brings the finished stream to the target as measured with `meterChannels`.
double NormalisedRender::gainFor(double sourceLufs, int meterChannels) {
    // Silence stays silence; anything else is moved to the target.
    if (!target_) return 0.0;  // measured for a balance only
    double gainDb = std::isfinite(sourceLufs) ? std::min(MaxGainDb, *target_ - sourceLufs) : 0.0;
    // The guard only acts where the gain pushes peaks to the ceiling; then it takes some
    // loudness away, which the gain makes up (measured, not guessed).
    for (int round = 0; round < Corrections && std::isfinite(sourceLufs); ++round) {
        if (sourcePeak_ * DbToLinear(gainDb) < 0.8) break;
        const double miss = *target_ - finishedLufs(gainDb, meterChannels);
        if (!std::isfinite(miss) || std::abs(miss) <= MeasureToleranceLu || cancel_.load()) break;
        gainDb = std::min(MaxGainDb, gainDb + miss);
    }
    return gainDb;
}

void NormalisedRender::startStages(FinishingStages& stages, const Take& take) const {
    stages.reset();
    stages.setGain(static_cast<float>(DbToLinear(std::min(MaxGainDb, take.gainDb))));
    stages.setCeiling(take.ceilingDb);
    // The kept finished stream has had its fade already.
    stages.setFadeEnd(measuresFirst() ? frames_ : -1);
    stages.setFadeLength(measuresFirst() ? reader_.GetEndFadeFrames() : 0);  // a looped piece's fade-out
}

// Loudness of the finished stream at `gainDb`, without writing it.
double NormalisedRender::finishedLufs(double gainDb, int meterChannels) {
    FinishingStages stages(rate_, width_, Channels);
    const Take take{gainDb, TruePeakCeilingDb, meterChannels == 1};
    startStages(stages, take);
    LoudnessMeter meter(rate_, meterChannels, LoudnessMeter::LoudnessOnly);
    spill_.rewind();
    auto measureOut = [&](std::size_t frames) { meter.add(MeterInput(out_.data(), frames, meterChannels), frames); };
    std::size_t got = 0;
    while ((got = spill_.read(in_.data(), in_.size()) / static_cast<std::size_t>(width_)) > 0) {
        balanceRaw(got);
        if (take.mono) FoldToMono(in_.data(), got, width_);
        measureOut(stages.process(in_.data(), got, out_.data()));
    }
    measureOut(stages.drain(out_.data()));
    return meter.integratedLufs();
}

double NormalisedRender::renderedPeakDb(const Take& take) const {
    const double peak = LinearToDb(take.mono ? monoPeak_ : sourcePeak_) + take.gainDb;
    return measuresFirst() ? std::min(take.ceilingDb, peak) : peak;
}

void NormalisedRender::replay(const Take& take) {
    current_ = take;
    startStages(stages_, take);
    spill_.rewind();
    measured_ = true;
    replaying_ = true;
    drained_ = false;
    handedOut_ = 0;
}

// Kept mode's first pass: the reader's blocks as they come, kept on the way. Keeping stops
// (and with it any replay) when the temporary storage fails; the output itself goes on.
bool NormalisedRender::passThrough(const std::uint8_t*& data, std::size_t& bytes) {
    const bool ended = reader_.ReadBlock(data, bytes);
    progress_ = reader_.GetProgress();
    if (ended) {
        frames_ = static_cast<std::int64_t>(spill_.size() / static_cast<std::size_t>(width_));
        return true;
    }
    const auto* samples = reinterpret_cast<const float*>(data);
    const std::size_t count = bytes / sizeof(float);
    const std::size_t frames = count / static_cast<std::size_t>(width_);
    sourcePeak_ = std::max<double>(sourcePeak_, MixPeak(MixOfWideFrames(samples, frames, width_, mix_), frames));
    if (kept_) {
        try {
            spill_.append(samples, count);
        } catch (const std::runtime_error&) {
            kept_ = false;
        }
    }
    return false;
}

bool NormalisedRender::ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
    data = nullptr;
    bytes = 0;
    if (!measuresFirst() && !replaying_) return passThrough(data, bytes);
    if (!measured_) {
        measured_ = true;
        if (!measure()) return true;
    }
    std::size_t frames = 0;
    while (frames == 0) {
        if (drained_ || cancel_.load()) return true;
        const std::size_t got = spill_.read(in_.data(), in_.size()) / static_cast<std::size_t>(width_);
        if (got > 0) {
            balanceRaw(got);
            if (current_.mono) FoldToMono(in_.data(), got, width_);
            frames = stages_.process(in_.data(), got, out_.data());
            handedOut_ += static_cast<std::int64_t>(got);
        } else {
            frames = stages_.drain(out_.data());
            drained_ = true;
        }
    }
    const double done = frames_ > 0 ? static_cast<double>(handedOut_) / static_cast<double>(frames_) : 1.0;
    progress_ = drained_ ? 100 : std::min(99, RenderPercent + static_cast<int>(done * (100 - RenderPercent)));
    data = reinterpret_cast<const std::uint8_t*>(out_.data());
    bytes = frames * static_cast<std::size_t>(width_) * sizeof(float);
    return false;
}

}  // namespace quavrel
