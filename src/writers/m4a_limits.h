// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AAC bit rates an .m4a file can have at each sample rate. FFmpeg's AAC encoder takes
// any bit rate, but it never spends more than its finest quantisation needs, and it clamps
// to 6144 bits per channel and frame besides: 320 kbit/s asked at 8000 Hz gives about
// 60 kbit/s. A pair above the rate's limit is refused instead of written smaller.
#include <string>

#include "settings/store/config.h"

namespace quavrel {

// The highest bit rate, in kbit/s, that an .m4a at `rate` Hz with `channels` channels (1 or 2)
// reaches as asked.
int M4AHighestKbps(int rate, int channels);

// Why `kbps` cannot be written at `rate` with `channels`; empty when it can.
// "M4A at 22050 Hz stereo takes 64 to 136 kbit/s: 192 kbit/s cannot be written at that
// samplerate. Please choose another bitrate or samplerate."
std::string M4ARateProblem(int rate, int channels, int kbps);

// The same for the settings (`rate` the rendering's rate for "Same As Original").
std::string M4ASettingsProblem(const TConfig& config, int rate);

}  // namespace quavrel
