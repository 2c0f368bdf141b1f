// SPDX-License-Identifier: GPL-3.0-or-later
// The files a StemSet adds in a track folder (dataset_layout.h): all_src.mid, MIDI/Sxx.mid and
// metadata.yaml.
#include <filesystem>

#include "engine/audio_engine.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/dataset_metadata.h"
#include "engine/datasets/stem_balance.h"
#include "engine/output_paths.h"
#include "engine/stems/stem_figures.h"
#include "engine/stems/stem_set.h"
#include "engine/stems/whole_file.h"
#include "platform/files/sha256.h"
#include "platform/synth/loaded_soundfont.h"

namespace quavrel {

namespace fs = std::filesystem;

const DrawnPreset* StemSet::drawOf(std::size_t p) const {
    if (!variant_ || !plan_ || p >= plan_->stems.size() || plan_->stems[p].isEffects) return nullptr;
    const StemPart& part = plan_->stems[p];
    return DrawFor(variant_->draws, part.channel, part.isDrum, part.bank, part.program);
}

// A track folder's MIDI files and metadata.yaml (dataset_layout.h, dataset_metadata.h).
std::string StemSet::writeTrackFiles(const std::string& folder) const {
    const Figures& f = *figures_;
    if (std::string why = WriteWholeFile(folder + "/" + TrackSourceMidi, f.songMidi); !why.empty())
        return "Cannot write the track's MIDI file: " + why;
    TrackMetadata track;
    track.uuid = TrackUuid(Sha256::OfFile(source_).value_or(std::string(32, '0')));
    track.mixFile = fs::path(mixPath_).filename().string();
    track.sourceMidi = TrackSourceMidi;
    track.sourceName = fs::path(source_).filename().string();
    const auto font = CurrentSoundFont();
    track.soundFont = fs::path(font ? font->path() : config_.soundfont).filename().string();
    track.normalized = config_.normalize;
    if (config_.normalize) track.normalizeLufs = config_.normalizelufs;
    track.gainDb = f.gainDb;
    track.stemBalance = BalancesStems(config_) ? "equal" : "mix";
    if (variant_) {
        track.variant = variant_->variant;
        track.seed = variant_->seed;
    }
    track.mixLufs = f.mix->integratedLufs();
    track.sampleRate = f.rate;
    track.seconds = static_cast<double>(f.frames) / f.rate;
    const std::string extension = OutputExtensionOf(formats_.front());
    for (std::size_t p = 0; p < plan_->stems.size(); ++p) {
        const StemPart& part = plan_->stems[p];
        TrackStemMetadata stem;
        stem.key = TrackStemName(p);
        stem.audioFile = stemFileStem(p) + "." + extension;
        if (!part.isEffects) {
            stem.midiFile = std::string(TrackMidiFolder) + "/" + stem.key + ".mid";
            if (std::string why = WriteWholeFile(folder + "/" + stem.midiFile, f.stemMidi[p]); !why.empty())
                return "Cannot write the stem's MIDI file: " + why;
            stem.program = part.program;
        }
        stem.bank = part.bank;
        stem.isDrum = part.isDrum;
        stem.isEffects = part.isEffects;
        stem.title = part.title;
        stem.preset = p < f.presets.size() ? f.presets[p] : std::string();
        if (const DrawnPreset* draw = drawOf(p); draw && draw->drawn) {
            stem.soundFont = variant_->fontOf(*draw);
            stem.presetBank = draw->bank;
            stem.presetNum = draw->program;
        }
        if (const DrawnPreset* draw = drawOf(p)) stem.presetCandidates = static_cast<int>(draw->candidates);
        stem.audioRendered = f.parts->samplePeak(p) >= SilentBelow;
        stem.integratedLufs = f.parts->integratedLufs(p);
        stem.balanceGainDb = p < f.balanceDb.size() ? f.balanceDb[p] : 0.0;
        if (f.audit.notesAudited && p < f.audit.stems.size()) {
            stem.notesNotSounded = f.audit.stems[p].notesNotSounded;
            stem.voicesStolen = f.audit.stems[p].voicesStolen;
        }
        for (const AuditProblem& problem : f.audit.problems)
            if (problem.stem == static_cast<int>(p)) stem.problems.push_back(ProblemText(*plan_, problem, false));
        track.stems.push_back(std::move(stem));
    }
    if (std::string why = WriteWholeFile(folder + "/" + TrackMetadataName, TrackMetadataYaml(track)); !why.empty())
        return "Cannot write the track's metadata: " + why;
    return {};
}

}  // namespace quavrel
