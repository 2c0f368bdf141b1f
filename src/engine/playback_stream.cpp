// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/playback_stream.h"

#include <algorithm>

#include "engine/sound_chain.h"
#include "platform/dsp/sample_converter.h"

namespace quavrel {

namespace {
constexpr std::size_t PullFrames = 1024;
}

PlaybackStream::PlaybackStream(std::shared_ptr<AudioOutput> output, std::unique_ptr<SoundChain> chain)
    : output_(std::move(output)), renderer_(std::move(chain)), scratch_(PullFrames * SoundChain::Channels) {}

PlaybackStream::~PlaybackStream() { stop(); }

bool PlaybackStream::play() { return output_->Play(*this); }

void PlaybackStream::stop() { output_->Stop(*this); }

bool PlaybackStream::playing() const { return output_->Playing(*this); }

int PlaybackStream::sampleRate() const { return renderer_->sampleRate(); }

std::int64_t PlaybackStream::lengthFrames() const { return renderer_->lengthFrames(); }

std::int64_t PlaybackStream::positionFrames() const {
    return output_->Locked([this] { return renderer_->positionFrames(); });
}

void PlaybackStream::seek(std::int64_t frame) {
    output_->Locked([&] { renderer_->seek(frame); });
}

std::size_t PlaybackStream::pull(std::int16_t* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t got = renderer_->render(scratch_.data(), std::min(PullFrames, frames - done));
        if (got == 0) break;
        FloatToInt16(scratch_.data(), out + done * SoundChain::Channels, got * SoundChain::Channels);
        done += got;
    }
    return done;
}

}  // namespace quavrel
