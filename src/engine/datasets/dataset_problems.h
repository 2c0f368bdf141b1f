// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// problems.json at a dataset's root, beside the index: every piece and stem whose render
// check found a problem, with its cause, so that training code can leave them out.
//
//   { "pieces": N, "with_problems": M,
//     "problems": [ {"uuid", "audio_file", "midi_file", "stem": "S01" | null, "kind",
//                    "cause", "count"}, ... ],
//     "unchecked": ["song/mix.flac", ...] }
//
// The rows come from each track's manifest.json ("problems": [{stem, kind, cause, count}]),
// for every piece of the index: the index decides which pieces the collection holds, the
// manifests what is wrong with them. `pieces` counts the pieces that were checked; a
// manifest without "problems" (written before the check existed) is unknown, not clean: its
// piece is listed under "unchecked" and counts in neither figure. Rows are sorted by audio
// file, then stem (the whole piece first), then kind; ties keep the manifest's order.
// Each shard writes problems.shard-K-of-N.json beside its index; MergeProblems joins them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

struct ProblemRow {
    std::string uuid;
    std::string audioFile;  // the mix, relative to the root
    std::string midiFile;   // all_src.mid, relative to the root
    std::optional<std::string> stem;  // "S01"; none: the whole piece
    std::string kind;       // "not_sounded", "stolen", "silent", "stuck_tone", "noise", "preset_missing", ...
    std::string cause;
    std::int64_t count = 1;
};

// What is known about one piece of the collection.
struct PieceProblems {
    std::string audioFile;
    bool checked = false;  // its manifest says (its rows may be none: a clean piece)
    std::vector<ProblemRow> rows;
};

struct ProblemsSummary {
    std::size_t pieces = 0, withProblems = 0, unchecked = 0;
};

// "problems" or "problems.shard-K-of-N".
std::string ProblemsBaseName(int shard, int shards);

// The piece whose mix is `audioFile` (relative to `root`), from the manifest in its track
// folder; not checked when the manifest cannot be read or has no "problems".
PieceProblems ProblemsOfPiece(const std::string& root, const std::string& audioFile, const std::string& uuid,
                              const std::string& midiFile);

std::string ProblemsJson(const std::vector<PieceProblems>& pieces);
// The pieces of a problems file we wrote, for the audio files `pieces` of its index (those it
// has no row for and does not list as unchecked were clean); `error` says what is wrong with
// the text otherwise.
std::vector<PieceProblems> ReadProblemsJson(const std::string& text, const std::vector<std::string>& pieces,
                                            std::string& error);

// Writes `<root>/<problemsBase>.json` for every piece of the index `<root>/<indexBase>.csv`,
// whole or not at all. "" or why not; `summary` gets the counts.
std::string WriteRunProblems(const std::string& root, const std::string& indexBase, const std::string& problemsBase,
                             ProblemsSummary& summary);
// Joins the problems.shard-K-of-N.json beside every index.shard-K-of-N.csv in `root` into
// problems.json (a piece in two shards: the later shard's file counts, as for the index; a
// shard without its problems file: its pieces unchecked). "" or why not.
std::string MergeProblems(const std::string& root, ProblemsSummary& summary);

}  // namespace quavrel
