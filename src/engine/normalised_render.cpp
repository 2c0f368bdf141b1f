// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/normalised_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/datasets/stem_balance.h"
#include "engine/midi_reader.h"
#include "engine/sound_chain.h"
#include "platform/dsp/loudness_meter.h"

namespace quavrel {

namespace {
constexpr int Channels = SoundChain::Channels;
constexpr std::size_t ChunkFrames = 1024;
// The gain is corrected while the finished stream misses the target by more than this.
constexpr double ToleranceLu = 0.2;
constexpr int Corrections = 2;
// A gain never goes beyond this, so that near-silence is not raised into noise.
constexpr double MaxGainDb = 40.0;

double DbToLinear(double db) { return std::pow(10.0, db / 20.0); }

// The mix of `frames` frames of `width` samples (the mix first): the frames themselves
// when they hold nothing else, else copied into `scratch`.
const float* MixOf(const float* frames, std::size_t count, int width, std::vector<float>& scratch) {
    if (width == Channels) return frames;
    if (scratch.size() < count * Channels) scratch.resize(count * Channels);
    for (std::size_t f = 0; f < count; ++f) {
        scratch[f * Channels] = frames[f * static_cast<std::size_t>(width)];
        scratch[f * Channels + 1] = frames[f * static_cast<std::size_t>(width) + 1];
    }
    return scratch.data();
}
}  // namespace

NormalisedRender::NormalisedRender(TMIDIReader& reader, std::optional<double> targetLufs, const std::atomic<bool>& cancel,
                                   std::function<void(int)> progress, std::size_t memoryBytes)
    : reader_(reader),
      target_(targetLufs),
      cancel_(cancel),
      onProgress_(std::move(progress)),
      spill_(memoryBytes),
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

// The measuring pass: the raw piece into the spill buffer and the meter. False on cancel.
bool NormalisedRender::measure() {
    LoudnessMeter meter(rate_, Channels, LoudnessMeter::LoudnessOnly);
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    float peak = 0.0f;
    while (!reader_.ReadBlock(data, bytes)) {
        if (cancel_.load()) return false;
        const auto* samples = reinterpret_cast<const float*>(data);
        const std::size_t count = bytes / sizeof(float);
        const std::size_t frames = count / static_cast<std::size_t>(width_);
        if (balance_) {
            balance_->measure(samples, frames);  // the mix is measured once the stems are balanced
        } else {
            const float* mix = MixOf(samples, frames, width_, mix_);
            for (std::size_t i = 0; i < frames * Channels; ++i) peak = std::max(peak, std::abs(mix[i]));
            meter.add(mix, frames);
        }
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
            const float* mix = MixOf(in_.data(), got, width_, mix_);
            for (std::size_t i = 0; i < got * Channels; ++i) peak = std::max(peak, std::abs(mix[i]));
            meter.add(mix, got);
        }
    }
    sourceLufs_ = meter.integratedLufs();
    sourcePeak_ = peak;
    // Silence stays silence; anything else is moved to the target.
    gainDb_ = std::isfinite(sourceLufs_) && target_ ? std::min(MaxGainDb, *target_ - sourceLufs_) : 0.0;
    // The guard only acts where the gain pushes peaks to the ceiling; then it takes some
    // loudness away, which the gain makes up (measured, not guessed).
    for (int round = 0; round < Corrections && std::isfinite(sourceLufs_) && target_; ++round) {
        if (sourcePeak_ * DbToLinear(gainDb_) < 0.8) break;
        const double miss = *target_ - finishedLufs(gainDb_);
        if (!std::isfinite(miss) || std::abs(miss) <= ToleranceLu || cancel_.load()) break;
        gainDb_ = std::min(MaxGainDb, gainDb_ + miss);
    }
    startStages(stages_, gainDb_);
    spill_.rewind();
    return !cancel_.load();
}

void NormalisedRender::startStages(FinishingStages& stages, double gainDb) const {
    stages.reset();
    stages.setGain(static_cast<float>(DbToLinear(gainDb)));
    stages.setFadeEnd(frames_);
    stages.setFadeLength(reader_.GetEndFadeFrames());  // a looped piece's fade-out
}

// Loudness of the finished stream at `gainDb`, without writing it.
double NormalisedRender::finishedLufs(double gainDb) {
    FinishingStages stages(rate_, width_, Channels);
    startStages(stages, gainDb);
    LoudnessMeter meter(rate_, Channels, LoudnessMeter::LoudnessOnly);
    spill_.rewind();
    auto measureOut = [&](std::size_t frames) { meter.add(MixOf(out_.data(), frames, width_, mix_), frames); };
    std::size_t got = 0;
    while ((got = spill_.read(in_.data(), in_.size()) / static_cast<std::size_t>(width_)) > 0) {
        balanceRaw(got);
        measureOut(stages.process(in_.data(), got, out_.data()));
    }
    measureOut(stages.drain(out_.data()));
    return meter.integratedLufs();
}

void NormalisedRender::replay(double gainDb) {
    startStages(stages_, std::min(MaxGainDb, gainDb));
    spill_.rewind();
    drained_ = false;
    handedOut_ = 0;
}

bool NormalisedRender::ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
    data = nullptr;
    bytes = 0;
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
