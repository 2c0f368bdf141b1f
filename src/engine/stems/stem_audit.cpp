// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stems/stem_audit.h"

#include <algorithm>

#include "engine/datasets/dataset_layout.h"
#include "engine/stems/stem_plan.h"

namespace quavrel {

namespace {

// Adds `count` to the problem of this stem, kind and cause, or starts it.
void Count(std::vector<AuditProblem>& problems, int stem, const char* kind, const std::string& cause,
           std::size_t count = 1) {
    for (AuditProblem& p : problems)
        if (p.stem == stem && p.kind == kind && p.cause == cause) {
            p.count += count;
            return;
        }
    problems.push_back({stem, kind, cause, count});
}

}  // namespace

const char* StemSignalName(StemSignal signal) {
    switch (signal) {
        case StemSignal::Ok: return "ok";
        case StemSignal::Silent: return "silent";
        case StemSignal::StuckTone: return "stuck_tone";
        case StemSignal::Noise: return "noise";
    }
    return "ok";
}

PieceAudit AuditPiece(const StemPlan& plan, const std::vector<NoteAuditRow>& rows, bool notesAudited,
                      const std::vector<StemSignalVerdict>& signals, const std::vector<std::string>& presets,
                      const std::optional<StemSignalVerdict>& mix) {
    PieceAudit audit;
    audit.notesAudited = notesAudited;
    audit.stems.resize(plan.stems.size());
    audit.noteRows.assign(plan.notes.size(), nullptr);
    std::vector<AuditProblem> found;
    // Per stem (and the piece, -1), the note problems in the order first met.
    for (std::size_t n = 0; n < plan.notes.size(); ++n) {
        const PlannedNote& note = plan.notes[n];
        const auto row = std::lower_bound(rows.begin(), rows.end(), note.event,
                                          [](const NoteAuditRow& r, std::size_t event) { return r.event < event; });
        const NoteAuditRow* r = row != rows.end() && row->event == note.event ? &*row : nullptr;
        if (!r && notesAudited) {
            // Listed in the labels but never handed to the synthesiser: it did not sound.
            NoteAuditRow& unplayed = audit.unplayed.emplace_back();
            unplayed.event = note.event;
            unplayed.key = static_cast<std::uint8_t>(note.pitch);
            unplayed.velocity = static_cast<std::uint8_t>(note.velocity);
            unplayed.channel = note.channel;
            unplayed.program = note.program;
            unplayed.silence = NoteSilence::NotPlayed;
            r = &unplayed;
        }
        if (!r) continue;
        audit.noteRows[n] = r;
        const int stem = note.stem;
        StemAuditFigures* figures =
            stem >= 0 && static_cast<std::size_t>(stem) < audit.stems.size() ? &audit.stems[static_cast<std::size_t>(stem)] : nullptr;
        if (figures) {
            ++figures->notes;
            if (!r->sounded()) ++figures->notesNotSounded;
            figures->voicesStolen += static_cast<std::size_t>(r->stolen);
            if (r->cut != NoteCut::None) ++figures->notesCut;
        }
        if (!r->sounded()) Count(found, stem, "not_sounded", NoteSilenceText(*r, false));
        if (r->stolen > 0)
            Count(found, stem, "stolen",
                  "polyphony " + std::to_string(r->polyphony) + " exceeded: voices taken for later notes",
                  static_cast<std::size_t>(r->stolen));
        if (r->substituted && r->sounded()) {
            const std::string played = stem >= 0 && static_cast<std::size_t>(stem) < presets.size() && !presets[static_cast<std::size_t>(stem)].empty()
                                           ? ": played " + presets[static_cast<std::size_t>(stem)] + " instead"
                                           : ": another preset played it";
            Count(found, stem, "preset_missing",
                  "bank " + std::to_string(r->bank) + " program " + std::to_string(r->program) +
                      " not in the SoundFont" + played);
        }
    }
    if (mix && mix->signal != StemSignal::Ok) Count(found, -1, StemSignalName(mix->signal), mix->why);
    for (std::size_t s = 0; s < plan.stems.size() && s < signals.size(); ++s) {
        audit.stems[s].signal = signals[s].signal;
        audit.stems[s].signalWhy = signals[s].why;
        if (signals[s].signal != StemSignal::Ok)
            Count(found, static_cast<int>(s), StemSignalName(signals[s].signal), signals[s].why);
    }
    // The piece's own first, then stem by stem, each in the order found.
    std::stable_sort(found.begin(), found.end(), [](const AuditProblem& a, const AuditProblem& b) { return a.stem < b.stem; });
    audit.problems = std::move(found);
    return audit;
}

std::string ProblemText(const StemPlan& plan, const AuditProblem& p, bool named) {
    std::string where;
    if (named && p.stem >= 0 && static_cast<std::size_t>(p.stem) < plan.stems.size())
        where = TrackStemName(static_cast<std::size_t>(p.stem)) + " (" + plan.stems[static_cast<std::size_t>(p.stem)].fileStem + "): ";
    const std::string n = std::to_string(p.count);
    if (p.kind == "not_sounded") return where + n + (p.count == 1 ? " note" : " notes") + " did not sound: " + p.cause;
    if (p.kind == "stolen") return where + n + (p.count == 1 ? " voice" : " voices") + " stolen: " + p.cause;
    if (p.kind == "preset_missing") return where + n + (p.count == 1 ? " note" : " notes") + " with a missing preset: " + p.cause;
    // The signal's verdicts; the whole piece's is the mix's.
    if (named && p.stem < 0) where = "the mix: ";
    const std::string verdict = p.kind == "stuck_tone" ? "a stuck tone" : p.kind == "noise" ? "noise-like" : p.kind;
    return where + verdict + ": " + p.cause;
}

}  // namespace quavrel
