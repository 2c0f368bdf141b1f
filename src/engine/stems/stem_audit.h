// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the note audit (platform/synth/note_audit.h) and the stems' signals say about a
// piece, stem by stem: the figures of the manifest's and metadata.yaml's "audit", and the
// problems a dataset must not carry unnoticed (notes that did not sound, stolen voices, a
// missing preset, a silent stem...), each with its cause.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/synth/note_audit.h"

namespace quavrel {

struct StemPlan;

// A stem's signal as a whole.
enum class StemSignal { Ok, Silent, StuckTone, Noise };
const char* StemSignalName(StemSignal signal);  // "ok", "silent", "stuck_tone", "noise"

struct StemAuditFigures {
    std::size_t notes = 0;
    std::size_t notesNotSounded = 0;
    std::size_t voicesStolen = 0;
    std::size_t notesCut = 0;
    StemSignal signal = StemSignal::Ok;
    std::string signalWhy;  // why the signal is not ok
};

struct AuditProblem {
    int stem = -1;      // index in the plan's stems; -1: the whole piece
    std::string kind;   // "not_sounded", "stolen", "silent", "stuck_tone", "noise", "preset_missing"
    std::string cause;
    std::size_t count = 0;
};

struct PieceAudit {
    PieceAudit() = default;
    PieceAudit(PieceAudit&&) = default;
    PieceAudit& operator=(PieceAudit&&) = default;
    PieceAudit(const PieceAudit&) = delete;  // noteRows may point into unplayed
    PieceAudit& operator=(const PieceAudit&) = delete;

    bool notesAudited = false;  // false: only the signals were judged (audit off)
    // Per plan note (StemPlan::notes), its audit row; null where none (audit off).
    std::vector<const NoteAuditRow*> noteRows;
    // With the audit, the rows of the notes the synthesiser never got (the stream ended
    // before them): they did not sound. A deque, so that noteRows' pointers stay put.
    std::deque<NoteAuditRow> unplayed;
    std::vector<StemAuditFigures> stems;  // per plan stem
    std::vector<AuditProblem> problems;   // in stem order, the piece's own first
};

struct StemSignalVerdict {
    StemSignal signal = StemSignal::Ok;
    std::string why;
};

// Joins `rows` (in event order; empty when the audit is off) to the plan's notes and
// sums them up per stem, with `signals` (per stem) judged beside them. `presets` names
// the preset each stem's first note played (for a substituted program's cause).
// `mix`, when judged, is the whole piece's signal (a problem of the piece, stem null).
PieceAudit AuditPiece(const StemPlan& plan, const std::vector<NoteAuditRow>& rows, bool notesAudited,
                      const std::vector<StemSignalVerdict>& signals, const std::vector<std::string>& presets,
                      const std::optional<StemSignalVerdict>& mix = std::nullopt);

// "S01 (02 Drums - Standard Kit): 12 notes did not sound: no drum kit (bank 128 program 0)"
// `named` false leaves the stem's name out (a text listed under the stem itself).
std::string ProblemText(const StemPlan& plan, const AuditProblem& problem, bool named = true);

}  // namespace quavrel
