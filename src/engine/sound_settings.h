// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the stored settings choose a render's interpolation, ending and loudness (keys `interpolation`, `ending`, `maxtail`,
// `loops`, `loopfade`, `normalize`, `normalizelufs`). Out-of-range stored values are clamped, never trusted.
#include <optional>

#include "engine/loops/looped_song.h"
#include "engine/sound_chain.h"
#include "settings/store/config.h"

namespace quavrel {

inline constexpr int MaxTailLimitSeconds = static_cast<int>(EndingOptions::MaxMaxTailSeconds);
inline constexpr int LoudestTargetLufs = -5;
inline constexpr int QuietestTargetLufs = -70;

EndingOptions EndingFor(const TConfig& cfg);
// The synthesiser's interpolation for `interpolation` (fluidsynth's FLUID_INTERP_... value).
int InterpolationFor(const TConfig& cfg);
// The target loudness in LUFS, or nothing when normalisation is off.
std::optional<double> NormaliseTargetFor(const TConfig& cfg);

}  // namespace quavrel
