// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound_settings.h"

#include <algorithm>

#include "engine/rehearsal/click_track.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

EndingOptions EndingFor(const TConfig& cfg) {
    EndingOptions ending;
    ending.ending = cfg.ending == 1 ? Ending::Natural : Ending::Exact;
    ending.maxTailSeconds = std::clamp(cfg.maxtail, 0, MaxTailLimitSeconds);
    ending.loops = std::clamp(cfg.loops, 1, MaxLoopPasses);
    ending.loopFadeSeconds = std::clamp(cfg.loopfade, 0, MaxLoopFadeSeconds);
    ending.changes.tempoPercent = std::clamp(cfg.tempo, MinTempoPercent, MaxTempoPercent);
    ending.changes.transpose = std::clamp(cfg.transpose, -MaxTransposeSemitones, MaxTransposeSemitones);
    // A stored range that does not parse plays the whole piece.
    ending.changes.from = ParseSongPosition(cfg.rangefrom).value_or(SongPosition{});
    ending.changes.to = ParseSongPosition(cfg.rangeto).value_or(SongPosition{});
    ending.changes.countInBars = std::clamp(cfg.countin, 0, MaxCountInBars);
    ending.changes.click = cfg.click;
    return ending;
}

int InterpolationFor(const TConfig& cfg) {
    return cfg.interpolation == 1 ? FLUID_INTERP_7THORDER : FLUID_INTERP_4THORDER;
}

std::optional<double> NormaliseTargetFor(const TConfig& cfg) {
    if (!cfg.normalize) return std::nullopt;
    return std::clamp(cfg.normalizelufs, QuietestTargetLufs, LoudestTargetLufs);
}

}  // namespace quavrel
