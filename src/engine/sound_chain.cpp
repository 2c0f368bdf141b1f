// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound_chain.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/synth/midi_renderer.h"

namespace quavrel {

SoundChain::SoundChain(std::unique_ptr<MidiRenderer> renderer, const EndingOptions& ending, bool finishing)
    : renderer_(std::move(renderer)),
      ending_(ending),
      finishing_(finishing),
      rate_(renderer_->sampleRate()),
      width_(renderer_->frameChannels()),
      midiLength_(renderer_->lengthFrames()),
      cap_(midiLength_),
      silenceFrames_(std::llround(rate_ * SilenceSeconds)),
      stages_(rate_, width_, Channels),
      source_(ChunkFrames * static_cast<std::size_t>(width_)),
      pending_(stages_.MaxOutputFrames(ChunkFrames) * static_cast<std::size_t>(width_)) {
    configure(ending, finishing);
}

void SoundChain::configure(const EndingOptions& ending, bool finishing) {
    ending_ = ending;
    finishing_ = finishing;
    midiLength_ = renderer_->lengthFrames();
    const MidiSong& song = renderer_->song();
    const bool looped = song.fadeFrom >= 0;
    if (looped) ending_.ending = Ending::Exact;  // the fade ends it, not the silence
    fadeFrames_ = looped ? midiLength_ - song.FramesAt(song.fadeFrom, rate_) : 0;
    stages_.setFadeLength(fadeFrames_);
    cap_ = midiLength_;
    if (natural()) {
        const double tail = std::clamp(ending_.maxTailSeconds, 0.0, EndingOptions::MaxMaxTailSeconds);
        cap_ = midiLength_ + std::llround(tail * rate_);
    }
    renderer_->setTailFrames(cap_ - midiLength_);
    // A natural ending that comes before the cap is silent already; the fade is for the cap.
    stages_.setFadeEnd(cap_);
}

SoundChain::~SoundChain() = default;

void SoundChain::replaceSong(std::shared_ptr<const MidiSong> song) {
    renderer_->replaceSong(std::move(song));
    configure(ending_, finishing_);
}
void SoundChain::setStopFlag(const std::atomic<bool>* stop) { renderer_->setStopFlag(stop); }

void SoundChain::setGain(float gain) {
    gain_ = gain;
    stages_.setGain(gain);
}

std::size_t SoundChain::render(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        if (pendingAt_ < pendingCount_) {
            const std::size_t n = std::min(frames - done, pendingCount_ - pendingAt_);
            const std::size_t width = static_cast<std::size_t>(width_);
            std::memcpy(out + done * width, pending_.data() + pendingAt_ * width, n * width * sizeof(float));
            pendingAt_ += n;
            done += n;
        } else if (finished_) {
            break;
        } else {
            refill();
        }
    }
    position_ += static_cast<std::int64_t>(done);
    return done;
}

void SoundChain::refill() {
    pendingAt_ = 0;
    pendingCount_ = 0;
    if (!sourceEnded_) {
        const std::size_t n = pullSource();
        if (n > 0) {
            if (finishing_) {
                pendingCount_ = stages_.process(source_.data(), n, pending_.data());
            } else {
                std::memcpy(pending_.data(), source_.data(), n * static_cast<std::size_t>(width_) * sizeof(float));
                pendingCount_ = n;
            }
            return;
        }
        sourceEnded_ = true;
    }
    if (finishing_) pendingCount_ = stages_.drain(pending_.data());
    finished_ = true;
}

// The next frames from the synthesiser, cut where a natural ending falls.
std::size_t SoundChain::pullSource() {
    std::size_t n = renderer_->render(source_.data(), ChunkFrames);
    if (n > 0 && natural()) {
        n = endOfSilence(source_.data(), n);
        if (n == 0) return 0;
    }
    sourceAt_ += static_cast<std::int64_t>(n);
    return n;
}

// How many of `count` frames (starting at sourceAt_) to keep: all of them unless, past the
// piece's length with no voice held by a key or a pedal, the output has been silent long
// enough (a released voice fading far below hearing does not hold the end back), in which
// case the stream ends there and the renderer is not asked again.
std::size_t SoundChain::endOfSilence(const float* frames, std::size_t count) {
    // The voices are those after this block was rendered; they are walked only once the
    // block could end the stream (past the piece's length, silent long enough).
    std::optional<bool> voicesDone;
    for (std::size_t f = 0; f < count; ++f) {
        const float* frame = frames + f * static_cast<std::size_t>(width_);  // the mix comes first
        const bool quiet = std::abs(frame[0]) < SilenceLevel && std::abs(frame[1]) < SilenceLevel;
        quietRun_ = quiet ? quietRun_ + 1 : 0;
        const std::int64_t at = sourceAt_ + static_cast<std::int64_t>(f);
        if (at < midiLength_ || quietRun_ < silenceFrames_) continue;
        if (!voicesDone) voicesDone = renderer_->heldVoices() == 0;
        if (*voicesDone) {
            sourceEnded_ = true;
            return f + 1;  // the stream ends with the whole silent stretch
        }
    }
    return count;
}

void SoundChain::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, midiLength_);
    renderer_->seek(frame);
    stages_.reset(frame);
    position_ = frame;
    sourceAt_ = frame;
    pendingAt_ = pendingCount_ = 0;
    quietRun_ = 0;
    sourceEnded_ = false;
    finished_ = false;
}

}  // namespace quavrel
