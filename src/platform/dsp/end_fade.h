// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The short fade that ends a stream cut while it still sounds: the last frames before the
// end fall smoothly to silence (half a cosine), so that the file does not end with a click.
// The length of the stream does not change.
#include <cstddef>
#include <cstdint>

namespace quavrel {

class EndFade {
public:
    static constexpr double DefaultMs = 5.0;

    EndFade(int sampleRate, int channels, double ms = DefaultMs);

    std::int64_t fadeFrames() const { return fadeFrames_; }
    // A longer fade (a looped piece fading out); 0 goes back to the short one.
    void setLength(std::int64_t frames) { fadeFrames_ = frames > 0 ? frames : shortFrames_; }
    // The frame at which the stream ends (the fade's last frame is end - 1); a negative
    // value (the default) fades nothing.
    void setEnd(std::int64_t endFrame) { end_ = endFrame; }
    // Applies the fade to `frames` interleaved frames whose first is stream frame `first`.
    void apply(float* data, std::size_t frames, std::int64_t first) const;

private:
    int channels_;
    std::int64_t shortFrames_;
    std::int64_t fadeFrames_;
    std::int64_t end_ = -1;
};

}  // namespace quavrel
