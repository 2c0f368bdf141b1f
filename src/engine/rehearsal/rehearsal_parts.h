// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which stems of a piece make up a rehearsal part. A part is written as selectors separated
// by commas, any of which may match a stem (so "Tenor,Baritone" is one part of two voices):
//   Soprano, S*, *alto*   the stem's track name (or its title), case-insensitive; * and ?
//                         are wildcards, and a name without them also matches names that
//                         start with it as a word ("Soprano" matches "Soprano 1")
//   channel:10            the MIDI channel, 1-based (17..64 for the later ports)
//   stem:3                the stem's number, as its file name has it
//   family:Strings        the General MIDI family of its instrument ("Drums" for drums)
// Several parts are separated by ";" in the stored setting (`rehearsalparts`).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quavrel {

struct StemPart;

struct RehearsalPart {
    std::string label;                // shown in file names and titles: "Soprano", "Tenor + Baritone"
    std::vector<std::size_t> stems;   // indexes in the stem plan, ascending
};

// The parts written in `setting` ("Soprano;Alto;Tenor,Baritone"), each a list of selectors;
// empty parts are left out.
std::vector<std::vector<std::string>> SplitRehearsalParts(const std::string& setting);

// What is wrong with a selector ("channel:0" is no channel), "" when it can select stems.
std::string RehearsalSelectorProblem(const std::string& selector);

// The stems `selectors` choose among `stems` (the effects stem is never chosen), and the
// label the part is known by: the selectors as written, joined by " + ".
RehearsalPart MatchRehearsalPart(const std::vector<std::string>& selectors, const std::vector<StemPart>& stems);

// Every stem a part of its own, named after its track (or its title when it has no named
// track): what a rehearsal set makes when no parts are asked for.
std::vector<RehearsalPart> EveryStemAPart(const std::vector<StemPart>& stems);

// "01 Soprano, 02 Alto, 03 Piano - Acoustic Grand Piano": the stems a user can choose from.
std::string ListStems(const std::vector<StemPart>& stems);

}  // namespace quavrel
