// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loudness of an encoded file as a listener hears it: the file decoded by FFmpeg's
// decoders (which remove encoder delay and padding and apply an Opus header gain) and
// measured like the PCM before the encoder. A lossy encoder can change the level (LAME at
// 128 kbit/s decodes about 0.45 dB quieter than its input), so ReplayGain and normalisation
// of lossy outputs are judged on this.
#include <optional>
#include <string>

namespace quavrel {

struct DecodedLoudness {
    double integratedLufs = 0.0;  // ITU-R BS.1770; -HUGE_VAL for silence
    double truePeak = 0.0;        // linear, 1.0 = full scale
    double samplePeak = 0.0;
};

// Decodes the first audio stream of `path`; nothing when FFmpeg cannot read or decode it.
std::optional<DecodedLoudness> MeasureDecodedFile(const std::string& path);

}  // namespace quavrel
