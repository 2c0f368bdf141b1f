// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/rehearsal/rehearsal_set.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/formats_written.h"
#include "engine/midi_reader.h"
#include "engine/output_fingerprint.h"
#include "engine/output_stage.h"
#include "engine/normalised_render.h"
#include "engine/render_file.h"
#include "engine/output_format.h"
#include "platform/dsp/wide_frames.h"
#include "platform/synth/channel_routing.h"
#include "platform/synth/synth_instance.h"

namespace quavrel {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t Stereo = 2;
}  // namespace

struct RehearsalSet::Mix {
    std::size_t part = 0;
    int format = 0;
    std::unique_ptr<RehearsalMix> weights;
    std::unique_ptr<OutputStage> stage;
    bool opened = false;
};

RehearsalMode RehearsalModeOf(const TConfig& config) {
    const auto mode = static_cast<RehearsalMode>(std::clamp(config.rehearsal, 0, RehearsalModeCount - 1));
    return mode == RehearsalMode::Off && config.rehearsalset ? RehearsalMode::Forward : mode;
}

std::vector<std::string> SingleRehearsalPart(const TConfig& config) {
    auto parts = SplitRehearsalParts(config.rehearsalparts);
    return parts.empty() ? std::vector<std::string>{} : parts.front();
}

std::string RehearsalNameSuffix(const TConfig& config) {
    const RehearsalMode mode = RehearsalModeOf(config);
    if (mode == RehearsalMode::Off || config.rehearsalset) return {};
    const std::vector<std::string> part = SingleRehearsalPart(config);
    if (part.empty()) return {};
    return " - " + SafeFileName(MatchRehearsalPart(part, {}).label) + " (" + RehearsalModeName(mode) + ")";
}

std::string RehearsalSettingsProblem(const TConfig& config) {
    if (RehearsalModeOf(config) == RehearsalMode::Off) return {};
    const auto parts = SplitRehearsalParts(config.rehearsalparts);
    for (const auto& selectors : parts)
        for (const std::string& selector : selectors)
            if (std::string problem = RehearsalSelectorProblem(selector); !problem.empty())
                return "Rehearsal part " + problem;
    if (config.rehearsalset) return {};
    if (parts.empty())
        return "A rehearsal mix needs a part: a track name (Soprano, S*), channel:N, stem:N or family:NAME";
    if (parts.size() > 1)
        return "One rehearsal mix is of one part: join voices with \",\" (Tenor,Baritone), or make a rehearsal set "
               "for several parts";
    if (config.stems != 0)
        return "A rehearsal mix is not the sum of the stems: to have both, make a rehearsal set, whose full mix the "
               "stems add up to";
    return {};
}

std::string RehearsalSetPathFor(const std::string& mixPath, const std::string& part, RehearsalMode mode) {
    const fs::path mix(mixPath);
    const std::string name =
        mix.stem().string() + " - " + SafeFileName(part) + " (" + RehearsalModeName(mode) + ").rehearsal";
    return (mix.parent_path() / name).string();
}

RehearsalSet::RehearsalSet(const TConfig& config, std::string mixPath, std::string source, std::vector<int> formats)
    : config_(config),
      mixPath_(std::move(mixPath)),
      source_(std::move(source)),
      formats_(std::move(formats)),
      mode_(RehearsalModeOf(config)),
      set_(config.rehearsalset) {}

RehearsalSet::~RehearsalSet() = default;  // a stage not concluded removes its temporary

// The parts, from the stems' plan or from one made here (per channel, or per instrument when
// the stems setting says so); then the mixes.
std::string RehearsalSet::plan(TMIDIReader& reader, const StemPlan* stemPlan) {
    const MidiSong* song = reader.Song();
    if (!song) return "The MIDI file is not open";
    if (!stemPlan) {
        const StemMode mode = config_.stems == static_cast<int>(StemMode::PerInstrument) ? StemMode::PerInstrument
                                                                                          : StemMode::PerChannel;
        ownPlan_ = PlanStems(*song, mode, false);
        if (ownPlan_->stems.size() > static_cast<std::size_t>(MaxSynthOutputs))
            return "The piece has " + std::to_string(ownPlan_->stems.size()) + " parts, more than " +
                   std::to_string(MaxSynthOutputs) + " can be rendered apart";
        stemPlan = &*ownPlan_;
    }
    const std::vector<StemPart>& stems = stemPlan->stems;
    const auto asked = SplitRehearsalParts(config_.rehearsalparts);
    if (!set_) {
        parts_.push_back(MatchRehearsalPart(asked.front(), stems));
    } else if (asked.empty()) {
        parts_ = EveryStemAPart(stems);
    } else {
        for (const auto& selectors : asked) parts_.push_back(MatchRehearsalPart(selectors, stems));
    }
    // A part that names no stem of this piece: one mix asked for cannot be made; in a set the
    // part is left out and said.
    std::vector<RehearsalPart> found;
    for (RehearsalPart& part : parts_) {
        if (!part.stems.empty()) {
            found.push_back(std::move(part));
            continue;
        }
        const std::string why = "no part of the piece matches \"" + part.label + "\" (its parts: " +
                                (stems.empty() ? std::string("none") : ListStems(stems)) + ")";
        if (!set_) return "Rehearsal: " + why;
        warning_ += (warning_.empty() ? "rehearsal: " : "; ") + why;
    }
    parts_ = std::move(found);
    // Rendered here, the parts need no stem of their own: each part (and the rest) is one
    // output of the synthesiser, with one reverb and chorus.
    const bool grouped = ownPlan_ && groupParts();
    auto weightsOf = [&](std::size_t p) {
        std::vector<bool> inPart(grouped ? parts_.size() + 1 : stems.size(), false);
        if (grouped) inPart[p] = true;
        else
            for (std::size_t s : parts_[p].stems) inPart[s] = true;
        return std::make_unique<RehearsalMix>(mode_, inPart, othersDb());
    };
    if (!set_) {
        single_ = weightsOf(0);
        return {};
    }
    for (std::size_t p = 0; p < parts_.size(); ++p)
        for (int format : formats_) {
            auto mix = std::make_unique<Mix>();
            mix->part = p;
            mix->format = format;
            mix->weights = weightsOf(p);
            mix->stage = std::make_unique<OutputStage>(ConfigForFormat(config_, format),
                                                       RehearsalSetPathFor(mixPath_, parts_[p].label, mode_));
            mixes_.push_back(std::move(mix));
        }
    return {};
}

// Renders every part into an output of its own and all other stems into one more: stem s goes
// to a synthesiser channel that the synthesiser maps to the output of its group (channel c
// plays into output c % groups). Not when parts share a stem or the channels would not fit.
bool RehearsalSet::groupParts() {
    const std::vector<StemPart>& stems = ownPlan_->stems;
    const std::size_t rest = parts_.size(), groups = parts_.size() + 1;
    std::vector<std::size_t> groupOf(stems.size(), rest);
    for (std::size_t p = 0; p < parts_.size(); ++p)
        for (std::size_t s : parts_[p].stems) {
            if (groupOf[s] != rest) return false;
            groupOf[s] = p;
        }
    std::vector<int> channelOf(stems.size());
    std::vector<int> next(groups);
    for (std::size_t g = 0; g < groups; ++g) next[g] = static_cast<int>(g);
    int channels = 0;
    for (std::size_t s = 0; s < stems.size(); ++s) {
        channelOf[s] = next[groupOf[s]];
        next[groupOf[s]] += static_cast<int>(groups);
        channels = std::max(channels, channelOf[s] + 1);
    }
    if (channels > MaxSynthOutputs) return false;
    auto routing = std::make_shared<ChannelRouting>(*ownPlan_->routing);
    routing->outputs = channels;
    routing->groups = static_cast<int>(groups);
    for (auto& followers : routing->followers)
        for (int& channel : followers) channel = channelOf[static_cast<std::size_t>(channel)];
    for (auto& channel : routing->noteChannel)
        if (channel >= 0) channel = static_cast<std::int16_t>(channelOf[static_cast<std::size_t>(channel)]);
    ownPlan_->routing = std::move(routing);
    return true;
}

std::string RehearsalSet::beginPass(TMIDIReader& reader, const std::optional<OutputTags>& tags, BatchHost& host,
                                    int rate, const StemPlan* stemPlan) {
    passRate_ = rate;
    if (!error_.empty()) return error_;
    // What Convert refuses, should settings reach the engine without it (one mix of no part,
    // of several, or beside stems).
    if (std::string problem = RehearsalSettingsProblem(config_); !problem.empty()) return error_ = problem;
    if (!planned_) {
        planned_ = true;
        const StemPlan* routed = stemPlan && stemPlan->routing ? stemPlan : nullptr;
        if (std::string why = plan(reader, routed); !why.empty()) return error_ = why;
        routes_ = !routed;
    }
    if (routes_) {
        if (!ownPlan_ || !ownPlan_->routing) return error_ = "The piece plays no notes to make a rehearsal mix of";
        if (!reader.RouteChannels(ownPlan_->routing)) return error_ = "Cannot render the parts apart: " + reader.ErrorText();
    }
    width_ = reader.GetFrameChannels();
    for (auto& mix : mixes_) {
        if (mix->stage->openingRate() != rate) continue;
        try {
            mix->stage->open(reader, tagsFor(tags, parts_[mix->part].label), host);
            mix->opened = true;
        } catch (const std::exception& e) {
            mix->stage->fail(e.what());
        }
        if (mix->stage->failed() && error_.empty()) error_ = mix->stage->error();
    }
    return error_;
}

// A rehearsal mix is tagged like the full mix, titled "<piece> - <part>", with a comment
// that says which mix it is.
std::optional<OutputTags> RehearsalSet::tagsFor(const std::optional<OutputTags>& tags, const std::string& part) const {
    if (!tags) return std::nullopt;
    OutputTags own = *tags;
    const std::string piece = !tags->title.empty() ? tags->title : fs::path(source_).stem().string();
    own.title = piece + " - " + part;
    const std::string what = "Rehearsal mix: " + DescribeRehearsalMix(mode_, part, othersDb());
    own.comment = tags->comment.empty() ? what : what + "\n" + tags->comment;
    return own;
}

void RehearsalSet::retag(std::optional<OutputTags>& tags) const {
    if (!set_) tags = tagsFor(tags, MatchRehearsalPart(SingleRehearsalPart(config_), {}).label);
}

bool RehearsalSet::takesBlocks(const Mix& mix) const {
    return mix.opened && !replaying_ && mix.stage->openingRate() == passRate_ && mix.stage->live();
}

void RehearsalSet::write(const std::uint8_t*& data, std::size_t& bytes, std::uint8_t* scratch) {
    const std::size_t width = static_cast<std::size_t>(width_);
    if (width <= Stereo) return;
    const std::size_t frames = bytes / (width * sizeof(float));
    const auto* wide = reinterpret_cast<const float*>(data);
    for (auto& mix : mixes_)
        if (takesBlocks(*mix)) writeMix(*mix, wide, frames, scratch);
    if (single_) {
        stereo_.resize(frames * Stereo);
        single_->apply(wide, frames, width, stereo_.data());
        data = reinterpret_cast<const std::uint8_t*>(stereo_.data());
    } else if (routes_) {
        data = reinterpret_cast<const std::uint8_t*>(MixOfWideFrames(wide, frames, width_, stereo_));
    } else {
        return;  // the stems route the reader: they take the block as it is
    }
    bytes = frames * Stereo * sizeof(float);
}

// `frames` wide frames of the rendering, made into `mix` and written to its file.
void RehearsalSet::writeMix(Mix& mix, const float* wide, std::size_t frames, std::uint8_t* scratch) {
    stereo_.resize(frames * Stereo);
    mix.weights->apply(wide, frames, static_cast<std::size_t>(width_), stereo_.data());
    try {
        mix.stage->write(reinterpret_cast<const std::uint8_t*>(stereo_.data()), frames * Stereo * sizeof(float), scratch);
    } catch (const std::exception& e) {
        mix.stage->fail(e.what());
    }
}

void RehearsalSet::endPass(std::uint8_t* scratch, bool canceled) {
    for (auto& mix : mixes_) {
        if (!takesBlocks(*mix)) continue;
        try {
            mix->stage->flush(scratch, canceled);
            mix->stage->finishWriter();
        } catch (const std::exception& e) {
            mix->stage->fail(e.what());
        }
    }
}

void RehearsalSet::checkPeaks(NormalisedRender& render, TMIDIReader& reader, const std::optional<OutputTags>& tags,
                              BatchHost& host, std::uint8_t* scratch, const std::atomic<bool>& cancel) {
    constexpr int MaxRetakes = 3;
    for (auto& mix : mixes_) {
        OutputStage& stage = *mix->stage;
        if (!mix->opened || stage.openingRate() != passRate_ || stage.failed() || !IsLossyFormat(stage.config().codec))
            continue;
        if (!stage.measureDecoded()) continue;
        Take take = render.takeFor(stage.channels());
        for (int retake = 0; retake < MaxRetakes && render.canReplay() && !cancel.load(); ++retake) {
            // Held to the ceiling as an output without a target of its own is (the whole mix
            // comes down), so that the set keeps its balance to the full mix.
            const std::optional<Take> next = RetakeFor(take, std::nullopt, stage.loudness().integratedLufs,
                                                       stage.loudness().truePeakDb(), render.renderedPeakDb(take));
            if (!next) break;
            take = *next;
            try {
                stage.reopen(reader, tagsFor(tags, parts_[mix->part].label), host);
                render.replay(take);
                const std::uint8_t* data = nullptr;
                std::size_t bytes = 0;
                const std::size_t frameBytes = static_cast<std::size_t>(width_) * sizeof(float);
                while (stage.live() && !cancel.load() && !render.ReadBlock(data, bytes))
                    writeMix(*mix, reinterpret_cast<const float*>(data), bytes / frameBytes, scratch);
                stage.flush(scratch, cancel.load());
                stage.finishWriter();
            } catch (const std::exception& e) {
                stage.fail(e.what());
            }
            if (stage.failed() || !stage.measureDecoded()) break;
        }
        if (!stage.failed() && stage.loudness().truePeakDb() > TruePeakCeilingDb && !cancel.load()) {
            char text[200];
            std::snprintf(text, sizeof text, "the rehearsal mix %s decodes with a true peak above -1 dBTP: %.2f dBTP",
                          fs::path(stage.outputFile()).filename().string().c_str(), stage.loudness().truePeakDb());
            warning_ += (warning_.empty() ? "" : "; ") + std::string(text);
        }
    }
}

std::vector<std::string> RehearsalSet::published() const {
    std::vector<std::string> files;
    for (const auto& mix : mixes_)
        if (mix->stage->status() == StatusDone) files.push_back(mix->stage->outputFile());
    return files;
}

void RehearsalSet::conclude(bool canceled, bool mixDone) {
    const bool ok = !canceled && mixDone && error_.empty();
    for (auto& mix : mixes_) {
        if (!mix->opened && ok) mix->stage->fail("The rehearsal mix was not rendered");
        if (ok && !mix->stage->failed())
            mix->stage->setFingerprint(FingerprintOf(mix->stage->config(), source_));
        mix->stage->conclude(!ok);
        if (ok && mix->stage->status() != StatusDone && error_.empty())
            error_ = fs::path(mix->stage->outputFile()).filename().string() + ": " + mix->stage->error();
    }
}

}  // namespace quavrel
