// SPDX-License-Identifier: GPL-3.0-or-later
// manifest.json of a stem set (README "Stems"): the same bytes on every run.
#include <cmath>
#include <filesystem>
#include <locale>
#include <sstream>

#include "engine/audio_engine.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/stem_balance.h"
#include "engine/output_format.h"
#include "engine/output_paths.h"
#include "engine/output_stage.h"
#include "engine/stems/gm_names.h"
#include "engine/stems/json_text.h"
#include "engine/stems/stem_figures.h"
#include "engine/stems/stem_set.h"
#include "platform/files/sha256.h"
#include "platform/files/soundfont_digest.h"
#include "platform/synth/loaded_soundfont.h"
#include "platform/synth/synth_instance.h"
#include "writers/writer.h"

namespace quavrel {

namespace fs = std::filesystem;

std::string StemSet::manifestText() const {
    const StemPlan& plan = *plan_;
    const Figures& f = *figures_;
    const auto font = CurrentSoundFont();
    const std::string fontPath = font ? font->path() : config_.soundfont;
    auto seconds = [&](std::int64_t frames) { return FixedNumber(static_cast<double>(frames) / f.rate, 6); };
    auto dbfs = [](double linear) { return FixedNumber(linear > 0.0 ? 20.0 * std::log10(linear) : -HUGE_VAL, 2); };
    std::vector<std::string> extensions;
    for (int format : formats_) extensions.push_back(OutputExtensionOf(format));
    for (const KeptFormat& format : kept_) extensions.push_back(format.extension);
    const int mode = static_cast<int>(mode_);

    std::ostringstream j;
    j.imbue(std::locale::classic());
    j << "{\n";
    j << "  \"format\": \"quavrel-stems\",\n  \"version\": 1,\n";
    j << "  \"source\": {\"path\": " << JsonQuoted(source_) << ", \"sha256\": "
      << JsonQuoted(Sha256::OfFile(source_).value_or("")) << "},\n";
    j << "  \"midi_length_seconds\": " << FixedNumber(f.midiSeconds, 6) << ",\n";
    j << "  \"rendered_length_seconds\": " << seconds(f.frames) << ",\n";
    j << "  \"rendered_frames\": " << f.frames << ",\n";
    j << "  \"sample_rate\": " << f.rate << ",\n";
    j << "  \"soundfont\": {\"path\": " << JsonQuoted(fontPath)
      << ", \"name\": " << JsonQuoted(font ? font->info().name : std::string())
      << ", \"sha256\": " << JsonQuoted(SoundFontDigest(fontPath))
      << ", \"stacked\": [";
    for (std::size_t i = 0; i < f.ownFonts.size(); ++i) {
        const Figures::OwnFont& own = f.ownFonts[i];
        j << (i ? ", " : "") << "{\"name\": " << JsonQuoted(own.name) << ", \"path\": " << JsonQuoted(own.path)
          << ", \"embedded\": " << (own.embedded ? "true" : "false") << ", \"sha256\": " << JsonQuoted(own.sha256) << "}";
    }
    j << "]},\n";
    j << "  \"settings\": {\"stems\": " << JsonQuoted(StemModeNames[mode])
      << ", \"effects\": " << (config_.postprocessing ? "true" : "false")
      << ", \"ending\": " << JsonQuoted(config_.ending == 1 ? "natural" : "exact")
      << ", \"max_tail_seconds\": " << config_.maxtail
      << ", \"loops\": " << config_.loops << ", \"loop_fade_seconds\": " << config_.loopfade
      << ", \"local_fonts\": " << (config_.localfonts ? "true" : "false")
      << ", \"normalize\": " << (config_.normalize ? "true" : "false")
      << ", \"normalize_lufs\": " << config_.normalizelufs
      << ", \"soundfont_volume\": " << FixedNumber(font ? font->volume() : 1.0, 3)
      << ", \"synth_gain\": " << FixedNumber(DefaultSynthGain, 3)
      << ", \"interpolation\": " << JsonQuoted(config_.interpolation == 1 ? "7th order" : "4th order")
      << ", \"limiter_ceiling_dbfs\": -1.0"
      << ", \"stem_effects\": " << JsonQuoted(sharedEffects() ? "shared" : "per stem")
      << ", \"stem_balance\": " << JsonQuoted(BalancesStems(config_) ? "equal" : "mix")
      << ", \"note_audit\": " << JsonQuoted(config_.audit ? "on" : "off")
      << ", \"extensions\": " << JsonStrings(extensions) << "},\n";
    j << "  \"variant\": " << VariantJson(variant_ ? &*variant_ : nullptr) << ",\n";
    j << "  \"gain_db\": " << FixedNumber(f.gainDb, 2) << ",\n";
    std::vector<std::string> mixFiles;
    for (int format : formats_) mixFiles.push_back(fs::path(ReplaceExtension(mixPath_, OutputExtensionOf(format))).filename().string());
    for (const KeptFormat& format : kept_) mixFiles.push_back(format.mixFile);
    j << "  \"mix\": {\"files\": " << JsonStrings(mixFiles)
      << ", \"integrated_lufs\": " << FixedNumber(f.mix->integratedLufs(), 2)
      << ", \"true_peak_dbtp\": " << dbfs(f.mix->truePeak())
      << ", \"sample_peak_dbfs\": " << dbfs(f.mix->samplePeak()) << "},\n";
    j << "  \"labels\": " << (config_.labels ? JsonQuoted(LabelsName) : std::string("null")) << ",\n";
    j << "  \"stems\": [";
    for (std::size_t p = 0; p < plan.stems.size(); ++p) {
        const StemPart& part = plan.stems[p];
        std::vector<std::string> files;
        for (const auto& stem : stems_)
            if (stem->part == p)
                files.push_back((trackFolder_ ? std::string(TrackStemsFolder) + "/" : std::string()) +
                                fs::path(stem->stage->outputFile()).filename().string());
        for (const KeptFormat& format : kept_) files.push_back(format.files[p]);
        const bool silent = f.parts->samplePeak(p) < SilentBelow;
        j << (p ? "," : "") << "\n    {\"index\": " << p + 1
          << ", \"file\": " << JsonQuoted(files.empty() ? std::string() : files.front())
          << ", \"files\": " << JsonStrings(files)
          << ", \"title\": " << JsonQuoted(part.title)
          << ", \"channels\": [" << (part.isEffects ? std::string() : std::to_string(part.channel)) << "]"
          << ", \"bank\": " << (part.isEffects ? "null" : std::to_string(part.bank))
          << ", \"program\": " << (part.isEffects ? "null" : std::to_string(part.program))
          << ", \"is_drum\": " << (part.isDrum ? "true" : "false")
          << ", \"is_effects\": " << (part.isEffects ? "true" : "false")
          << ", \"gm_instrument\": "
          << (part.isEffects ? "null" : JsonQuoted(part.isDrum ? GmDrumKitName(part.program) : GmInstrumentName(part.program)))
          << ", \"gm_family\": " << JsonQuoted(part.isEffects ? EffectsFamily : part.isDrum ? DrumsFamily : GmFamilyName(part.program))
          << ", \"preset\": " << JsonQuoted(p < f.presets.size() ? f.presets[p] : std::string())
          << StemDrawJson(variant_ ? &*variant_ : nullptr, drawOf(p), fs::path(fontPath).filename().string())
          << ", \"track_names\": " << JsonStrings(part.trackNames)
          << ", \"note_count\": " << f.notes[p]
          << ", \"first_note_on\": " << (f.firstOn[p] < 0 ? "null" : seconds(f.firstOn[p]))
          << ", \"last_note_off\": " << (f.lastOff[p] < 0 ? "null" : seconds(f.lastOff[p]))
          << ", \"integrated_lufs\": " << FixedNumber(f.parts->integratedLufs(p), 2)
          << ", \"sample_peak_dbfs\": " << dbfs(f.parts->samplePeak(p))
          << ", \"silent\": " << (silent ? "true" : "false");
        if (f.audit.notesAudited && p < f.audit.stems.size()) {
            const StemAuditFigures& a = f.audit.stems[p];
            j << ", \"audit\": {\"notes\": " << a.notes << ", \"notes_not_sounded\": " << a.notesNotSounded
              << ", \"voices_stolen\": " << a.voicesStolen << ", \"notes_cut\": " << a.notesCut
              << ", \"signal\": " << JsonQuoted(StemSignalName(a.signal)) << "}";
        }
        j << "}";
    }
    j << (plan.stems.empty() ? "]" : "\n  ]");
    // Only an audited piece has been checked: without the audit there is no list (not an empty one).
    if (config_.audit) j << ",\n  \"problems\": " << problemsJson();
    j << "\n}\n";
    return j.str();
}

// [{"stem": "S01" | null, "kind": ..., "cause": ..., "count": N}, ...]: [] for a clean piece.
std::string StemSet::problemsJson() const {
    const std::vector<AuditProblem>& problems = figures_->audit.problems;
    if (problems.empty()) return "[]";
    std::ostringstream j;
    j.imbue(std::locale::classic());
    j << "[";
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const AuditProblem& p = problems[i];
        j << (i ? ",\n    " : "\n    ") << "{\"stem\": "
          << (p.stem >= 0 ? JsonQuoted(TrackStemName(static_cast<std::size_t>(p.stem))) : std::string("null"))
          << ", \"kind\": " << JsonQuoted(p.kind) << ", \"cause\": " << JsonQuoted(p.cause) << ", \"count\": " << p.count
          << "}";
    }
    j << "\n  ]";
    return j.str();
}

}  // namespace quavrel
