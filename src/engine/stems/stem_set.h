// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// StemSet: what a file gets beside its mix when stems or note labels are asked for. The
// stems come out of the very rendering of the mix (one synthesiser pass, the parts on
// their own outputs, the finishing stages linked to the mix), so that they add up to it.
//
//   <name>.<ext>           the mix, written as ever by the file's own output stages
//   <name>.stems/          NN <part>.<ext> for every part and format, manifest.json,
//                          notes.csv (with labels)
//   <name>.notes.csv       the labels when there are no stems
//
// The folder is built under a hidden temporary name beside it and takes its name only
// when every stem is complete (replacing an earlier set in one step), just before the mix
// takes its own; a set that cannot be made fails the file, whose mix is then not published
// either. A cancel or a failure removes it and leaves an earlier set as it was. Owned by
// the render thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/stems/kept_formats.h"
#include "engine/stems/stem_plan.h"
#include "engine/variants/variant_record.h"
#include "settings/store/config.h"
#include "writers/output_tags.h"

namespace quavrel {

class AtomicOutput;
class BatchHost;
class LoudnessMeter;
class OutputStage;
class StagingFolder;
class TMIDIReader;

// `<dir>/<name>.stems` for the mix `<dir>/<name>.<ext>`; in a track folder
// (`trackFolder`, dataset_layout.h) the folder `<dir>/<name>` that holds the mix
// `<dir>/<name>/mix.<ext>`.
std::string StemFolderFor(const std::string& mixPath, bool trackFolder = false);
// `<dir>/<name>.notes.csv` for the mix `<dir>/<name>.<ext>`.
std::string LabelsFileFor(const std::string& mixPath);
// The manifest of the stems of the mix at `mixPath`.
std::string ManifestFor(const std::string& mixPath, bool trackFolder = false);
// Why the stems and labels `config` asks for beside the mix at `mixPath` are to be made
// again (a reason of up_to_date.h); empty when they are current or none are asked for.
// The manifest (or the labels file without stems) keeps the fingerprint of the main
// format's mix and is judged like it; the set must also be complete and of this stem mode
// and these formats.
std::string WhyStemsOutdated(const TConfig& config, const std::string& mixPath, const std::string& source);

class StemSet {
public:
    static bool Wanted(const TConfig& config) { return config.stems != 0 || config.labels; }

    // `mixPath`: the mix's proposed path in the main format; `formats`: the formats every
    // stem is written in, the main one first.
    StemSet(const TConfig& config, std::string mixPath, std::string source, std::vector<int> formats);
    ~StemSet();
    StemSet(const StemSet&) = delete;
    StemSet& operator=(const StemSet&) = delete;

    // A pass at `rate` has opened `reader` (before its ending is set). The first pass plans
    // the parts; every pass routes the reader's channels and opens the stems of the formats
    // rendered at its rate. Returns why the stems cannot be made ("" when they can).
    std::string beginPass(TMIDIReader& reader, const std::optional<OutputTags>& tags, BatchHost& host, int rate);
    // A finished block of the pass: each stem gets its part; `data` and `bytes` are left
    // describing the mix alone (as the mix's outputs take it).
    void write(const std::uint8_t*& data, std::size_t& bytes, std::uint8_t* scratch);
    // A lossy mix written once more at a corrected gain (its encoder moved its level): the
    // stems of its format are written again from the same replayed blocks (write() between
    // these two), so that they keep adding up to it.
    void beginRewrite(int format, TMIDIReader& reader, const std::optional<OutputTags>& tags, BatchHost& host);
    void endRewrite(std::uint8_t* scratch, bool canceled);
    // The pass has ended: the stems' writers finish; `gainDb` is the gain the finishing stages
    // applied, `balanceDb` each stem's gain of an equal balance (empty without it).
    void endPass(TMIDIReader& reader, std::uint8_t* scratch, bool canceled, double gainDb,
                 const std::vector<double>& balanceDb = {});
    // Once the mix is finished but not yet published (`mixDone`: every format of it can be):
    // the stems are finished and the manifest and labels written, all under hidden names.
    // Returns why the set cannot be published ("" when it can); a set that cannot is removed.
    std::string prepare(bool canceled, bool mixDone);
    // Gives the prepared set its name (just before the mix gets its own), replacing an
    // earlier set in one step. Returns why it failed ("" when it did not): the earlier set is
    // then kept, and the mix must not be published either.
    std::string publish();

    // Where the mix proposed at `mixPath` is written: there, or, in a track folder, inside
    // the hidden folder, which then takes its name with the mix in it (publishesMix()).
    std::string stagedMixPath(const std::string& mixPath);
    bool publishesMix() const { return trackFolder_; }
    // `file` (a mix written at a stagedMixPath()) as it is named once the folder is published.
    std::string publishedPath(const std::string& file) const;

    const std::string& error() const { return error_; }      // why the set failed
    const std::string& warning() const { return warning_; }  // silent stems
    // What the audit found wrong, a sentence each (ProblemText), once prepared.
    const std::vector<std::string>& problems() const { return problems_; }
    const std::string& manifest() const { return manifest_; } // published manifest ("" when none)
    // The timbre variant the piece is rendered as: the manifest and metadata.yaml record it.
    void setVariant(VariantRecord variant) { variant_ = std::move(variant); }
    // The parts the piece is rendered into, once the first pass has planned them.
    const StemPlan* plan() const { return plan_ ? &*plan_ : nullptr; }

private:
    struct Stem;
    struct Figures;
    void failAll(const std::string& why);
    std::string manifestText() const;
    std::string problemsJson() const;
    void judgeStems();
    std::string writeSetFiles(const std::string& labels);
    std::string writeTrackFiles(const std::string& folder) const;
    std::string stemFileStem(std::size_t part) const;
    bool createStaging();
    void keepFingerprint(const std::string& path) const;
    void discard();
    bool takesBlocks(const Stem& stem) const;
    void finishWriters(std::uint8_t* scratch, bool canceled);
    // Leaves `data` and `bytes` describing the mix of a wide block alone.
    void keepMix(const std::uint8_t*& data, std::size_t& bytes);
    std::optional<OutputTags> tagsFor(const std::optional<OutputTags>& tags, std::size_t part) const;
    // Dry stems and one effects stem (setting `stemeffects`); only with effects on.
    bool sharedEffects() const { return config_.stemeffects == 1 && config_.postprocessing; }

    const TConfig& config_;
    std::string mixPath_;
    std::string source_;
    std::vector<int> formats_;
    StemMode mode_;
    bool trackFolder_ = false;  // the dataset layout: the mix inside the folder, MIDI and metadata.yaml beside it
    std::string stagingPath_;   // the hidden folder's path, kept once it is published
    std::optional<StemPlan> plan_;
    std::vector<std::unique_ptr<Stem>> stems_;  // one per part and format
    std::unique_ptr<StagingFolder> staging_;     // the stems' folder until it is published
    std::unique_ptr<AtomicOutput> labelsOutput_; // the labels alone until they are published
    std::vector<KeptFormat> kept_;               // other formats' stems kept from the earlier set
    int passRate_ = 0;
    int firstRate_ = 0;
    bool firstPass_ = true;
    bool measuring_ = false;
    int width_ = 2;
    int rewriting_ = -1;  // the format whose stems are written again, -1 while none is
    std::vector<float> mix_, part_;
    std::unique_ptr<Figures> figures_;
    std::optional<VariantRecord> variant_;
    // The draw that plays part `p` (its first note's channel, bank and program); null without one.
    const DrawnPreset* drawOf(std::size_t p) const;
    std::string error_, warning_, manifest_;
    std::vector<std::string> problems_;
};

}  // namespace quavrel
