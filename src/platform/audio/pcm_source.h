// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Something the sound card pulls PCM from: interleaved signed 16-bit stereo at the output
// device's rate. pull() runs on the audio device's own thread, with the device locked
// (see AudioOutput::Locked), so it must not block and must not take the device lock.
#include <cstddef>
#include <cstdint>

namespace quavrel {

class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Writes up to `frames` frames into `out`; returns how many it wrote. Fewer than asked
    // (0 at the end of a stream) leaves the rest silent.
    virtual std::size_t pull(std::int16_t* out, std::size_t frames) = 0;
};

}  // namespace quavrel
