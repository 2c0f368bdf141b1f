// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checks the Convert command makes before a batch starts, shared by both front ends.
// The first check that fails names the message box to show; nothing else changes then.
#include <optional>
#include <string>
#include <vector>

#include "engine/batch.h"
#include "settings/store/config.h"

namespace quavrel {

enum class MessageIcon { Warning, Error };

// Which check refused, so that a front end can add the fix in its own terms.
enum class RefusalReason { Busy, SoundFont, Settings, OutputFolder, EmptyList, NoneChecked };

// One refusal of Convert: the message box to show (a single OK button).
struct ConvertRefusal {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Error;
    bool ownedByMainWindow = false;  // only "Conversion already started" has the main window as owner
    RefusalReason reason = RefusalReason::Busy;
    // For the SoundFont and the output folder: the path checked and what is wrong with it
    // ("No such file or directory", "it is a folder"), which the fixed texts do not say.
    std::string path;
    std::string cause;
};

struct ConvertPlan {
    std::optional<ConvertRefusal> refusal;  // set: show it and start nothing
    int checkedCount = 0;                   // CheckedCount for the batch
    std::string keepFolderBase;             // KeepFolderBase; empty unless the structure is kept
    // With the box ticked: the `keepfolder` setting this batch runs with, which the front
    // end keeps (true when there is a base, false when there is none).
    std::optional<bool> keepfolder;
};

// What keeps the part of each piece played (`rangefrom`, `rangeto`) from being found: a text
// that is neither bar:N nor seconds, named as written ("" when both are places or empty).
std::string PlayedRangeProblem(const TConfig& cfg);

// Runs the six checks in order (batch running, SoundFont file, settings every format
// written can make a file with and the rehearsal and range settings, output folder unless
// `samefolder`, list not empty, a row checked). When they pass and `keepStructureWanted`
// (the "Keep the original directory structure" box), computes KeepFolderBase over all
// rows and plan.keepfolder: true when there is a base and false when there is none, so
// that the batch then uses the plain rule. `cfg` is only read.
ConvertPlan ConvertChecks(const TConfig& cfg, bool conversionRunning, bool keepStructureWanted,
                          const std::vector<BatchRow>& rows);

}  // namespace quavrel
