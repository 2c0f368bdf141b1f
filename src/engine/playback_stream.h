// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playing half of a preview reader: a second chain over the reader's song (the same
// finishing stages and ending as the render), at the sound card's rate, pulled by the
// output device while it plays. Everything but pull()
// runs on the main thread; pull() runs on the device's audio thread, and the other
// operations hold the device lock while they touch the renderer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/pcm_source.h"

namespace quavrel {

class SoundChain;

class PlaybackStream final : public PcmSource {
public:
    PlaybackStream(std::shared_ptr<AudioOutput> output, std::unique_ptr<SoundChain> chain);
    // Stops first, so the audio thread has let go of the renderer before it goes.
    ~PlaybackStream() override;
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    // False when the output device cannot be opened (last audio error set).
    bool play();
    void stop();
    bool playing() const;
    int sampleRate() const;
    std::int64_t lengthFrames() const;
    std::int64_t positionFrames() const;
    // Moves to `frame` (clamped to the stream) with the programs, controllers and tempo in
    // force there; playing goes on from there at once.
    void seek(std::int64_t frame);

    std::size_t pull(std::int16_t* out, std::size_t frames) override;

private:
    std::shared_ptr<AudioOutput> output_;  // kept open for as long as this stream lives
    std::unique_ptr<SoundChain> renderer_;
    std::vector<float> scratch_;  // float frames before the 16-bit conversion
};

}  // namespace quavrel
