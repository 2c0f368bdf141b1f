// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RehearsalSet: learning tracks made of the very rendering of the mix. The piece is rendered
// with its parts apart (the stems' routing), and each rehearsal mix is a weighted sum of the
// parts (RehearsalMix), so that a "minus" mix is exactly the other parts and a "forward" mix
// exactly the part with the rest lowered.
//  - one mix (`rehearsal` set, `rehearsalset` off): the file's outputs are the rehearsal mix
//    of the one part chosen, named "<name> - <Part> (<mode>).<ext>" (OutputPathFor);
//  - a set (`rehearsalset`): beside the full mix, every part's mix in every format written,
//    "<name> - <Part> (<mode>).<ext>", each published whole (a hidden temporary until done)
//    and only when the full mix is.
// Owned by the render thread.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rehearsal/rehearsal_mix.h"
#include "engine/rehearsal/rehearsal_parts.h"
#include "engine/stems/stem_plan.h"
#include "settings/store/config.h"
#include "writers/output_tags.h"

namespace quavrel {

class BatchHost;
class NormalisedRender;
class OutputStage;
class TMIDIReader;

// The mode `config` asks for: a set without a mode of its own makes "forward" mixes.
RehearsalMode RehearsalModeOf(const TConfig& config);
// The part the one rehearsal mix is of (the first of `rehearsalparts`), as its selectors.
std::vector<std::string> SingleRehearsalPart(const TConfig& config);
// " - Soprano (forward)": what the name of a file's one rehearsal mix adds; "" when the
// outputs are plain mixes.
std::string RehearsalNameSuffix(const TConfig& config);
// What keeps the rehearsal settings from making their mixes ("" when they can): one mix
// without a part or of several, one mix with stems, a selector that selects nothing.
std::string RehearsalSettingsProblem(const TConfig& config);
// The path of `part`'s mix in a set, beside the full mix at `mixPath` (its extension the
// writer's business).
std::string RehearsalSetPathFor(const std::string& mixPath, const std::string& part, RehearsalMode mode);

class RehearsalSet {
public:
    static bool Wanted(const TConfig& config) { return RehearsalModeOf(config) != RehearsalMode::Off; }

    // `mixPath`: the main format's output; `formats`: the formats written, the main one first.
    RehearsalSet(const TConfig& config, std::string mixPath, std::string source, std::vector<int> formats);
    ~RehearsalSet();
    RehearsalSet(const RehearsalSet&) = delete;
    RehearsalSet& operator=(const RehearsalSet&) = delete;

    // A pass at `rate` has opened `reader`, its ending set. `stemPlan` is the stems' plan when
    // they render the parts apart already; otherwise the set plans the parts and routes the
    // reader itself. Returns why the mixes cannot be made ("" when they can).
    std::string beginPass(TMIDIReader& reader, const std::optional<OutputTags>& tags, BatchHost& host, int rate,
                          const StemPlan* stemPlan);
    // The tags of the file's outputs: with one mix they are that mix's (its title and comment).
    void retag(std::optional<OutputTags>& tags) const;
    // A finished block of the pass: the set's mixes take theirs; with one mix the mix samples
    // become it. When the set routed the reader, `data` and `bytes` are left describing the
    // mix alone, as the stems leave them.
    void write(const std::uint8_t*& data, std::size_t& bytes, std::uint8_t* scratch);
    // The main output is written once more from replayed blocks (its level corrected): the
    // blocks are shaped as before, the set's own files are not written again.
    void replaying(bool on) { replaying_ = on; }
    void endPass(std::uint8_t* scratch, bool canceled);
    // After the pass, when its render was kept: each lossy mix of the pass is decoded, and
    // one above the true-peak ceiling is written again from `render`, lowered by its excess
    // (at most a few times; one that still is above is said in the warning).
    void checkPeaks(NormalisedRender& render, TMIDIReader& reader, const std::optional<OutputTags>& tags,
                    BatchHost& host, std::uint8_t* scratch, const std::atomic<bool>& cancel);
    // After the full mix has concluded (`mixDone`: it was written): publishes the set's
    // files, or removes what was made.
    void conclude(bool canceled, bool mixDone);

    // The set's files that were published, in part and format order.
    std::vector<std::string> published() const;
    const std::string& error() const { return error_; }
    const std::string& warning() const { return warning_; }

private:
    struct Mix;
    std::string plan(TMIDIReader& reader, const StemPlan* stemPlan);
    bool groupParts();
    // The others' level, a stored value outside -40..0 held inside it.
    int othersDb() const { return std::clamp(config_.othersdb, QuietestOthersDb, 0); }
    std::optional<OutputTags> tagsFor(const std::optional<OutputTags>& tags, const std::string& part) const;
    bool takesBlocks(const Mix& mix) const;
    void writeMix(Mix& mix, const float* wide, std::size_t frames, std::uint8_t* scratch);

    const TConfig& config_;
    std::string mixPath_;
    std::string source_;
    std::vector<int> formats_;
    RehearsalMode mode_;
    bool set_;
    std::optional<StemPlan> ownPlan_;      // when the set routes the reader itself
    std::vector<RehearsalPart> parts_;
    std::vector<std::unique_ptr<Mix>> mixes_;  // the set's: one per part and format
    std::unique_ptr<RehearsalMix> single_;     // the one mix the outputs become
    bool planned_ = false;
    bool routes_ = false;
    bool replaying_ = false;
    int passRate_ = 0;
    int width_ = 2;
    std::vector<float> stereo_, wide_;
    std::string error_, warning_;
};

}  // namespace quavrel
