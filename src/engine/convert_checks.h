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

// One refusal of Convert: the message box to show (a single OK button).
// The refusal of a missing output folder (the front end may offer to create the folder).
inline constexpr const char* MissingOutputFolderText = "Output folder does not exists! Please select another folder.";

struct ConvertRefusal {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Error;
    bool ownedByMainWindow = false;  // only "Conversion already started" has the main window as owner
};

struct ConvertPlan {
    std::optional<ConvertRefusal> refusal;  // set: show it and start nothing
    int checkedCount = 0;                   // CheckedCount for the batch
    std::string keepFolderBase;             // KeepFolderBase; empty unless the structure is kept
};

// Runs the five checks in order (batch running, SoundFont file, output folder unless
// `samefolder`, list not empty, a row checked). When they pass and `keepStructureWanted`
// (the "Keep the original directory structure" box), computes KeepFolderBase over all
// rows; `cfg.keepfolder` becomes true when there is a base and false when there is none,
// so that the batch then uses the plain rule.
ConvertPlan ConvertChecks(TConfig& cfg, bool conversionRunning, bool keepStructureWanted,
                          const std::vector<BatchRow>& rows);

}  // namespace quavrel
