// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The other parts of a song rendered apart (one synthesiser each, each playing the notes of
// some channels): a renderer adds their frames to its own, always in the same order, so the
// sum does not depend on which thread rendered which part or when.
#include <cstddef>
#include <vector>

#include "platform/synth/fluid_support.h"

namespace quavrel {

class RenderPartners {
public:
    virtual ~RenderPartners() = default;
    // Adds the partners' next `frames` stereo frames to `out`, part after part.
    virtual void addInto(float* out, std::size_t frames) = 0;
    // Voices held by a key or a pedal in the partners, as of the frames added last.
    virtual int heldVoices() const = 0;
    // The presets the partners' notes missed (see MidiRenderer::missingPresets).
    virtual std::vector<PresetFallback> missingPresets() const = 0;
};

}  // namespace quavrel
