// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/batch_host.h"
#include "engine/datasets/stem_balance.h"
#include "engine/formats_written.h"
#include "engine/midi_reader.h"
#include "engine/normalised_render.h"
#include "engine/output_fingerprint.h"
#include "engine/output_checks.h"
#include "engine/output_format.h"
#include "engine/output_stage.h"
#include "engine/output_tagging.h"
#include "engine/rehearsal/rehearsal_set.h"
#include "engine/sound_settings.h"
#include "engine/stems/stem_set.h"
#include "engine/variants/soundfont_pool.h"
#include "engine/variants/variant_record.h"
#include "platform/files/sha256.h"
#include "engine/source_details.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// True when a block of float samples reaches -80 dBFS somewhere (the level below which a
// natural ending counts the output as silent; a synthesiser without usable samples still
// leaves traces far below it).
bool HoldsSound(const std::uint8_t* data, std::size_t bytes) {
    const std::size_t count = bytes / sizeof(float);
    for (std::size_t i = 0; i < count; ++i) {
        float sample;
        std::memcpy(&sample, data + i * sizeof(float), sizeof sample);
        if (std::abs(sample) >= SoundChain::SilenceLevel) return true;
    }
    return false;
}

// Where the finished float blocks come from: the reader's own chain, or a render kept for
// writing an output again: normalised (the measuring pass over the reader), or with a lossy
// output in the pass, whose decoded true peak may want a second take.
class FinishedBlocks {
public:
    FinishedBlocks(TMIDIReader& reader, const TConfig& config, const std::vector<OutputStage*>& group,
                   const std::atomic<bool>& cancel, std::function<void(int)> progress)
        : reader_(reader) {
        // The reader's ending is set already (finishing off when normalised or balanced).
        const std::optional<double> target = NormaliseTargetFor(config);
        const bool lossy = std::any_of(group.begin(), group.end(), [](OutputStage* s) {
            return s->live() && IsLossyFormat(s->config().codec);
        });
        // A mono output's target is the loudness of its downmix.
        const auto mono = [](OutputStage* s) { return s->channels() == 1; };
        const bool allMono = std::all_of(group.begin(), group.end(), mono);
        const bool anyMono = std::any_of(group.begin(), group.end(), mono);
        if (target || lossy || BalancesStems(config)) {
            kept_ = std::make_unique<NormalisedRender>(reader, target, allMono ? 1 : 2, anyMono, cancel,
                                                       std::move(progress));
            if (BalancesStems(config)) kept_->balanceStems(BalancedStems(config, reader));
        }
    }
    // The whole piece is rendered before a block is handed out: its loudness is normalised,
    // or its stems balanced. The reader's own finishing is off then.
    static bool MeasuredFirst(const TConfig& config) { return NormaliseTargetFor(config) || BalancesStems(config); }
    // The stems balanced: all but a shared-effects stem.
    static std::size_t BalancedStems(const TConfig& config, const TMIDIReader& reader) {
        const std::size_t parts = static_cast<std::size_t>(std::max(0, reader.GetFrameChannels() / 2 - 1));
        const bool effectsStem = config.stemeffects == 1 && config.postprocessing && parts > 0;
        return parts - (effectsStem ? 1 : 0);
    }
    // The balance's gains per stem in dB; empty without it.
    std::vector<double> balanceDb() const {
        return kept_ && kept_->balance() ? kept_->balance()->gainsDb() : std::vector<double>{};
    }
    bool ReadBlock(const std::uint8_t*& data, std::size_t& bytes) {
        return kept_ ? kept_->ReadBlock(data, bytes) : reader_.ReadBlock(data, bytes);
    }
    int GetProgress() const { return kept_ ? kept_->GetProgress() : reader_.GetProgress(); }
    double gainDb() const { return kept_ ? kept_->gainDb() : 0.0; }
    NormalisedRender* kept() const { return kept_.get(); }

private:
    TMIDIReader& reader_;
    std::unique_ptr<NormalisedRender> kept_;
};

// One file into its outputs: the passes over the source (one per distinct opening rate)
// and what they share (the progress of the file, its tags, its warning).
class FileRender {
public:
    FileRender(RenderJob& job, RenderContext& ctx, const std::string& sourcePath, int ordinal,
               std::vector<std::unique_ptr<OutputStage>>& stages, StemSet* stems, RehearsalSet* rehearsal)
        : job_(job),
          ctx_(ctx),
          source_(sourcePath),
          ordinal_(ordinal),
          stages_(stages),
          stems_(stems),
          rehearsal_(rehearsal) {
        for (const auto& stage : stages_)
            if (std::find(rates_.begin(), rates_.end(), stage->openingRate()) == rates_.end())
                rates_.push_back(stage->openingRate());
    }

    void run() {
        // A cancel ends the file after the pass it falls in (the first pass opens its outputs
        // whatever happens, as a file alone always did).
        for (pass_ = 0; pass_ < rates_.size() && (pass_ == 0 || !ctx_.cancel.load()); ++pass_) {
            std::vector<OutputStage*> group;
            for (const auto& stage : stages_)
                if (stage->openingRate() == rates_[pass_]) group.push_back(stage.get());
            renderPass(group);
            for (OutputStage* stage : group) guarded(*stage, [&] { stage->finishWriter(); });
        }
        // A whole rendering that never reaches -80 dBFS is most likely a SoundFont that does
        // not sound (or a file that plays nothing): said, since the output is a silent file.
        if (silentToTheEnd_ && !ctx_.cancel.load()) {
            std::string silent = "The output is silent" + (silenceCause_.empty() ? "" : ": " + silenceCause_);
            job_.warning += (job_.warning.empty() ? "" : "; ") + silent;
        }
        ctx_.host.postProgress(0, RoundHalfEven(job_.overall));
    }

private:
    // One output's step. Alone, an exception goes to the caller as it always did; beside
    // other outputs it fails this output only.
    void guarded(OutputStage& stage, const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            if (stages_.size() == 1) throw;
            stage.fail(e.what());
        }
    }

    static void failAll(const std::vector<OutputStage*>& group, const std::string& why) {
        for (OutputStage* stage : group) stage->fail(why);
    }

    // The file counts once: its passes share its part of the progress bar.
    void post(int passPercent) {
        const int percent = static_cast<int>((pass_ * 100 + static_cast<std::size_t>(passPercent)) / rates_.size());
        if (percent <= lastPosted_) return;
        job_.overall = ((ordinal_ - 1) + percent / 100.0) * job_.share;
        ctx_.host.postProgress(percent, RoundHalfEven(job_.overall));
        lastPosted_ = percent;
    }

    // Renders the source once at the group's rate and feeds every output of the group.
    void renderPass(const std::vector<OutputStage*>& group) {
        std::unique_ptr<TMIDIReader> reader =
            ctx_.host.openSource(source_, rates_[pass_], ctx_.config.postprocessing);
        if (!reader) return failAll(group, "Cannot open the MIDI file");
        if (!reader->Opened())
            return failAll(group, reader->ErrorText().empty() ? "Cannot open the MIDI file" : reader->ErrorText());
        reader->SetCancelFlag(ctx_.cancel);
        // The song is played as the settings say (its loop written out, the practice tempo and
        // transposition made) before anything reads its length, loop or notes: the tags, the
        // outputs and the stems' plan all see the song as it will sound.
        reader->SetEnding(EndingFor(ctx_.config), !FinishedBlocks::MeasuredFirst(ctx_.config));
        if (!reader->ChangesError().empty()) return failAll(group, "Practice changes: " + reader->ChangesError());
        if (std::string warning = reader->Warning(); ctx_.strict && !warning.empty()) {
            return failAll(group, warning);
        } else if (!sourceSeen_) {
            sourceSeen_ = true;
            if (std::string changes = reader->ChangesWarning(); !changes.empty())
                warning += (warning.empty() ? "" : "; ") + changes;
            job_.warning = std::move(warning);
            silenceCause_ = reader->SoundFontWarning();
            tags_ = CollectOutputTags(*reader, ctx_.config, source_);
            if (rehearsal_) rehearsal_->retag(tags_);
            if (std::string left = reader->TagWarning(); tags_ && !left.empty())
                job_.warning += (job_.warning.empty() ? "" : "; ") + left;
        }
        for (OutputStage* stage : group) guarded(*stage, [&] { stage->open(*reader, tags_, ctx_.host); });
        reader->SetLocalSoundFonts(ctx_.config.localfonts);
        reader->SetInterpolation(InterpolationFor(ctx_.config));
        reader->SetPolyphony(ctx_.config.polyphony);
        // The stems come from the same rendering: the reader renders the parts apart from here on.
        if (stems_)
            if (std::string why = stems_->beginPass(*reader, tags_, ctx_.host, rates_[pass_]); !why.empty())
                return failAll(group, why);
        // Rehearsal mixes come from the same rendering too (the stems' parts, or parts of their own).
        if (rehearsal_)
            if (std::string why = rehearsal_->beginPass(*reader, tags_, ctx_.host, rates_[pass_],
                                                        stems_ ? stems_->plan() : nullptr);
                !why.empty())
                return failAll(group, why);

        // A timbre variant plays its drawn presets (drawn once for the file, from the song as played).
        if (ctx_.config.variant > 0)
            if (std::string why = playVariant(*reader); !why.empty()) return failAll(group, why);

        std::uint8_t* out = ctx_.renderBuffer.data();
        auto live = [&] { return std::any_of(group.begin(), group.end(), [](OutputStage* s) { return s->live(); }); };
        if (!live()) return;
        FinishedBlocks blocks(*reader, ctx_.config, group, ctx_.cancel, [this](int percent) { post(percent); });
        for (;;) {
            const std::uint8_t* data = nullptr;
            std::size_t bytes = 0;
            bool ended = true;
            try {
                ended = blocks.ReadBlock(data, bytes);
            } catch (const std::runtime_error& e) {
                // The normalising pass's temporary storage failed (a full disk).
                return failAll(group, e.what());
            }
            if (ended) silentToTheEnd_ = !heard_;
            if (ended || ctx_.cancel.load() || !live()) break;
            if (rehearsal_) rehearsal_->write(data, bytes, out);
            if (stems_) stems_->write(data, bytes, out);
            if (!heard_) heard_ = HoldsSound(data, bytes);
            for (OutputStage* stage : group) guarded(*stage, [&] { stage->write(data, bytes, out); });
            post(blocks.GetProgress());
        }
        for (OutputStage* stage : group) guarded(*stage, [&] { stage->flush(out, ctx_.cancel.load()); });
        if (rehearsal_) rehearsal_->endPass(out, ctx_.cancel.load());
        if (stems_) stems_->endPass(*reader, out, ctx_.cancel.load(), blocks.gainDb(), blocks.balanceDb());
        if (NormalisedRender* render = blocks.kept(); render && !ctx_.cancel.load())
            checkOutputs(group, *render, *reader);
        if (NormalisedRender* render = blocks.kept(); render && rehearsal_ && !ctx_.cancel.load())
            rehearsal_->checkPeaks(*render, *reader, tags_, ctx_.host, out, ctx_.cancel);
        if (pass_ == 0) DescribeRendering(*reader, job_.details);
    }  // the reader is released here

    std::string playVariant(TMIDIReader& reader) {
        const auto pool = CurrentSoundFontPool();
        if (!pool || !reader.Song()) return "No SoundFont pool is loaded for the timbre variants";
        if (!variant_) {
            variant_ = DrawVariant(*reader.Song(), *pool, ctx_.config.variant, static_cast<std::uint64_t>(ctx_.config.seed),
                                   Sha256::OfFile(source_).value_or(""));
            if (stems_) stems_->setVariant(*variant_);
        }
        return reader.SetPresetOverride(variant_->override) ? std::string() : reader.ErrorText();
    }

public:
    // The presets the variant drew, for the log (none without a variant).
    std::vector<std::string> variantNotes() const { return variant_ ? VariantNotes(*variant_) : std::vector<std::string>{}; }

private:
    // A lossy encoder can change the level and the peaks of what it encodes: each lossy
    // output is decoded once written (the outputs side by side where cores are free), and
    // one that misses its target or decodes above the true-peak ceiling is written again
    // from the kept render with a corrected take (at most MaxRetakes times). A normalised
    // lossless output is checked as written (a mono one beside stereo ones misses).
    void checkOutputs(const std::vector<OutputStage*>& group, NormalisedRender& render, TMIDIReader& reader) {
        constexpr int MaxRetakes = 3;
        std::vector<OutputStage*> lossy;
        for (OutputStage* stage : group)
            if (stage->live() && IsLossyFormat(stage->config().codec)) {
                guarded(*stage, [&] { stage->finishWriter(); });
                if (!stage->failed()) lossy.push_back(stage);
            }
        const std::vector<bool> decoded = MeasureDecodedOutputs(lossy);
        std::uint8_t* out = ctx_.renderBuffer.data();
        for (OutputStage* stage : group) {
            const bool isLossy = IsLossyFormat(stage->config().codec);
            const auto at = std::find(lossy.begin(), lossy.end(), stage);
            if (isLossy ? at == lossy.end() || !decoded[static_cast<std::size_t>(at - lossy.begin())]
                        : !stage->live() || !render.target() || !stage->loudness().measured)
                continue;
            guarded(*stage, [&] {
                // Written again from the kept render with `take`; false when it cannot be measured.
                const auto writeAgain = [&](const Take& take) {
                    stage->reopen(reader, tags_, ctx_.host);
                    // The stems of this format follow the mix's new take.
                    if (stems_) stems_->beginRewrite(stage->config().codec, reader, tags_, ctx_.host);
                    render.replay(take);
                    const std::uint8_t* data = nullptr;
                    std::size_t bytes = 0;
                    if (rehearsal_) rehearsal_->replaying(true);
                    while (stage->live() && !ctx_.cancel.load() && !render.ReadBlock(data, bytes)) {
                        if (rehearsal_) rehearsal_->write(data, bytes, out);
                        if (stems_) stems_->write(data, bytes, out);  // the replayed frames carry the parts too
                        stage->write(data, bytes, out);
                    }
                    stage->flush(out, ctx_.cancel.load());
                    if (rehearsal_) rehearsal_->replaying(false);
                    if (stems_) stems_->endRewrite(out, ctx_.cancel.load());
                    stage->finishWriter();
                    return !ctx_.cancel.load() && !stage->failed() && (!isLossy || stage->measureDecoded());
                };
                // An output's first take is its own whatever shares the render (a mono one
                // beside stereo ones), so that it is what a run of its format alone writes.
                Take take = render.takeFor(stage->channels());
                if (take != render.firstTake() && !writeAgain(take)) return;
                double lastMiss = HUGE_VAL;
                // The take that kept the promises best so far (an encoder whose peaks do not
                // follow the level it is given can do worse on a later take).
                Take best = take;
                double bestScore = HUGE_VAL;
                for (int retake = 1;; ++retake) {
                    const LoudnessFigures& heard = stage->loudness();
                    const double peakDb = heard.truePeakDb();
                    const double miss = render.target() ? std::abs(*render.target() - heard.integratedLufs) : 0.0;
                    const double score = std::max(0.0, peakDb - TruePeakCeilingDb) + std::max(0.0, miss - 0.5);
                    if (score < bestScore) {
                        bestScore = score;
                        best = take;
                    }
                    const std::optional<Take> next =
                        RetakeFor(take, render.target(), heard.integratedLufs, peakDb, render.renderedPeakDb(take));
                    // A gain raised for the loudness that brought it no closer (the guard holds
                    // it down) is not raised again.
                    const bool stuck = peakDb <= TruePeakCeilingDb && lastMiss > NormalisedRender::ToleranceLu &&
                                       miss > lastMiss - 0.1;
                    if (!next || stuck || retake > MaxRetakes || !render.canReplay() || ctx_.cancel.load()) {
                        // The best take again, when a later one did worse (the same take gives the same bytes).
                        if (score > bestScore && render.canReplay() && !ctx_.cancel.load()) {
                            if (!writeAgain(best)) return;
                            const LoudnessFigures& kept = stage->loudness();
                            return warnIfMissed(*stage, kept.truePeakDb(),
                                                render.target() ? std::abs(*render.target() - kept.integratedLufs) : 0.0);
                        }
                        warnIfMissed(*stage, peakDb, miss);
                        return;
                    }
                    lastMiss = miss;
                    take = *next;
                    if (!writeAgain(take)) return;
                }
            });
        }
    }

    // Said of an output that every take left above the true-peak ceiling or off its target
    // (an encoder that adds peaks whatever it is given, a target the guard cannot reach).
    void warnIfMissed(const OutputStage& stage, double peakDb, double missLu) {
        const auto say = [&](const char* what, double figure, const char* unit) {
            char text[160];
            std::snprintf(text, sizeof text, "The %s output %s %.2f %s", WriterClassOf(stage.config().codec).shortName,
                          what, figure, unit);
            job_.warning += (job_.warning.empty() ? "" : "; ") + std::string(text);
        };
        if (peakDb > TruePeakCeilingDb) say("decodes with a true peak above -1 dBTP:", peakDb, "dBTP");
        if (missLu > 0.5) say("misses the loudness target by", missLu, "LU");
    }

    RenderJob& job_;
    RenderContext& ctx_;
    const std::string& source_;
    int ordinal_;
    std::vector<std::unique_ptr<OutputStage>>& stages_;
    StemSet* stems_;  // null without stems and labels
    RehearsalSet* rehearsal_;  // null without rehearsal mixes
    std::vector<int> rates_;  // one pass per distinct opening rate, in the outputs' order
    std::size_t pass_ = 0;
    int lastPosted_ = 0;
    bool sourceSeen_ = false;  // the warning and the tags are taken from the first opening
    bool heard_ = false;           // a sample that is not silence came out of a pass
    bool silentToTheEnd_ = false;  // a pass ended and nothing was heard
    std::string silenceCause_;
    std::optional<OutputTags> tags_;
    std::optional<VariantRecord> variant_;
};

}  // namespace

void RenderFile(RenderJob& job, RenderContext& ctx, const std::string& sourcePath, int ordinal) {
    job.warning.clear();
    job.details = FileDetails{};
    if (ctx.renderBuffer.size() < RenderBufferBytes) ctx.renderBuffer.resize(RenderBufferBytes);

    // Where each output's result goes.
    struct Result {
        std::string& status;
        std::string& error;
        std::string& file;
        LoudnessFigures& loudness;
    };
    // Stems and labels beside the mix, in every format the mix is written in.
    std::unique_ptr<StemSet> stems;
    job.manifest.clear();
    if (StemSet::Wanted(ctx.config))
        stems = std::make_unique<StemSet>(ctx.config, job.outputPath, sourcePath, FormatsWritten(ctx.config));
    // A track folder holds the mix too: it is written inside the folder's hidden name.
    auto mixPath = [&](const std::string& path) { return stems ? stems->stagedMixPath(path) : path; };

    // The main output first (unless it is kept), then the other formats in their order.
    std::vector<std::unique_ptr<OutputStage>> stages;
    std::vector<Result> results;
    if (job.writeMain || job.extras.empty()) {
        job.error.clear();
        job.outputFile.clear();
        job.loudness = LoudnessFigures{};
        stages.push_back(std::make_unique<OutputStage>(ConfigForFormat(ctx.config, ctx.config.codec),
                                                      mixPath(job.outputPath), ctx.wmaFormats));
        results.push_back({job.status, job.error, job.outputFile, job.loudness});
    }
    for (ExtraOutput& extra : job.extras) {
        stages.push_back(std::make_unique<OutputStage>(ConfigForFormat(ctx.config, extra.codec),
                                                      mixPath(extra.outputPath), ctx.wmaFormats));
        results.push_back({extra.status, extra.error, extra.outputFile, extra.loudness});
    }

    std::unique_ptr<RehearsalSet> rehearsal;
    if (RehearsalSet::Wanted(ctx.config))
        rehearsal = std::make_unique<RehearsalSet>(ctx.config, job.outputPath, sourcePath, FormatsWritten(ctx.config));

    FileRender render(job, ctx, sourcePath, ordinal, stages, stems.get(), rehearsal.get());
    render.run();
    for (std::string& note : render.variantNotes()) job.details.notes.push_back(std::move(note));

    const bool canceled = ctx.cancel.load();
    bool anyFailed = false;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        OutputStage& stage = *stages[i];
        if (!canceled && !stage.failed()) stage.setFingerprint(FingerprintOf(stage.config(), sourcePath));
        stage.finish(canceled);
        anyFailed = anyFailed || stage.status() == StatusFailed;
    }
    if (stems) {
        // The mix and its stems are published together or not at all: the set first (it
        // replaces an earlier one in one step), then every format of the mix.
        std::string why = stems->prepare(canceled, !anyFailed);
        if (why.empty() && !canceled && !anyFailed && !stems->publishesMix()) why = stems->publish();
        job.manifest = stems->manifest();
        if (!canceled) job.details.problems = stems->problems();
        if (!stems->warning().empty()) job.warning += (job.warning.empty() ? "" : "; ") + stems->warning();
        if (!canceled && (!why.empty() || anyFailed)) {
            const std::string cause = !why.empty() ? "Stems: " + why : "Not written: another output of the file failed";
            for (auto& stage : stages) stage->withhold(cause);
        }
    }
    for (auto& stage : stages) stage->publish();
    // A track folder takes its name with the mix in it; when it cannot, no format of the mix is published.
    std::string folderError;
    if (stems && stems->publishesMix() && !canceled &&
        std::none_of(stages.begin(), stages.end(), [](const auto& s) { return s->status() == StatusFailed; }))
        folderError = stems->publish();
    if (stems && stems->publishesMix()) job.manifest = stems->manifest();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        OutputStage& stage = *stages[i];
        const bool lost = !folderError.empty() && stage.status() == StatusDone;
        anyFailed = anyFailed || stage.status() == StatusFailed || lost;
        results[i].status = lost ? std::string(StatusFailed) : stage.status();
        results[i].error = lost ? "Stems: " + folderError : stage.error();
        results[i].file = stems ? stems->publishedPath(stage.outputFile()) : stage.outputFile();
        results[i].loudness = stage.loudness();
    }
    if (rehearsal) {
        rehearsal->conclude(canceled, !anyFailed);
        job.details.rehearsalMixes = rehearsal->published();
        if (!rehearsal->warning().empty()) job.warning += (job.warning.empty() ? "" : "; ") + rehearsal->warning();
        if (!canceled && !anyFailed && !rehearsal->error().empty()) {
            anyFailed = true;
            const bool mainWritten = job.writeMain || job.extras.empty();
            (mainWritten ? job.status : job.extras.front().status) = StatusFailed;
            (mainWritten ? job.error : job.extras.front().error) = "Rehearsal: " + rehearsal->error();
        }
    }
    if (anyFailed) ++job.failedCount;  // the file counts once, whichever of its outputs failed
}

}  // namespace quavrel
