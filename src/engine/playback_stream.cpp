#include "engine/playback_stream.h"

#include "platform/synth/midi_renderer.h"

namespace quavrel {

PlaybackStream::PlaybackStream(std::shared_ptr<AudioOutput> output, std::unique_ptr<MidiRenderer> renderer)
    : output_(std::move(output)), renderer_(std::move(renderer)) {}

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

std::size_t PlaybackStream::pull(std::int16_t* out, std::size_t frames) { return renderer_->render(out, frames); }

}  // namespace quavrel
