// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a file split across synthesisers (PlanSplit), as the renderer of its first
// part sees them: each further part is rendered on a thread of its own when a core is free
// (taken from the CoreBudget, also mid-file, as soon as one frees up), otherwise on the
// caller's thread, block by block as the sum needs it. The parts' frames are added in part
// order by the caller's thread in either case, so the sum is the same bytes wherever and
// whenever each part was rendered.
#include <memory>
#include <vector>

#include "platform/synth/midi_renderer.h"
#include "platform/synth/render_partners.h"

namespace quavrel {

class CoreBudget;

class PartRenderers : public RenderPartners {
public:
    explicit PartRenderers(std::vector<std::unique_ptr<MidiRenderer>> parts);
    PartRenderers(std::vector<std::unique_ptr<MidiRenderer>> parts, CoreBudget& cores);
    // Stems each on a synthesiser of its own: the frames added into are `width` samples
    // wide (the mix, then one stereo pair per stem); each part adds its sound to the mix and
    // writes it to the pair of its stem, `stems[i]` for part i.
    PartRenderers(std::vector<std::unique_ptr<MidiRenderer>> parts, std::vector<int> stems, int width);
    ~PartRenderers() override;
    PartRenderers(const PartRenderers&) = delete;
    PartRenderers& operator=(const PartRenderers&) = delete;

    void addInto(float* out, std::size_t frames) override;
    int heldVoices() const override;
    // Stops the parts' threads first: the presets are known once nothing renders any more.
    std::vector<PresetFallback> missingPresets() const override;
    // How many parts render on threads of their own now (for tests and benchmarks).
    int threads() const;
    // The parts' renderers, their threads stopped (for what they found once rendering is over).
    std::vector<MidiRenderer*> renderers();

private:
    struct Part;
    void stopHelpers() const;
    std::vector<std::unique_ptr<Part>> parts_;
    CoreBudget& cores_;
    std::size_t width_ = MidiRenderer::Channels;
};

}  // namespace quavrel
