// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/convert_checks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/formats_written.h"
#include "engine/output_format.h"
#include "engine/output_paths.h"
#include "engine/rehearsal/rehearsal_set.h"
#include "engine/rehearsal/song_position.h"
#include "platform/files/regular_file.h"

namespace quavrel {

namespace {

// Why `path` cannot be the SoundFont; empty when it names an existing file that is not a folder.
std::string SoundFontProblem(const std::string& path) {
    if (path.empty()) return "no SoundFont is set";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "it is a folder";
    if (!std::filesystem::exists(path, ec)) return RegularFileProblem(path);  // names errno's cause
    return {};
}

// Why `path` cannot be the output folder; empty when it is a folder.
std::string OutputFolderProblem(const std::string& path) {
    if (path.empty()) return "no output folder is set";
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {};
    if (std::filesystem::exists(path, ec)) return "it is not a folder";
    return ec ? ec.message() : "No such file or directory";
}

ConvertPlan Refuse(RefusalReason reason, std::string text, std::string caption, MessageIcon icon,
                   std::string path = {}, std::string cause = {}) {
    ConvertPlan plan;
    plan.refusal = ConvertRefusal{std::move(text), std::move(caption), icon, reason == RefusalReason::Busy,
                                  reason, std::move(path), std::move(cause)};
    return plan;
}

}  // namespace

std::string PlayedRangeProblem(const TConfig& cfg) {
    // A stored text the renderer cannot place would otherwise play the whole piece unasked.
    for (const std::string* place : {&cfg.rangefrom, &cfg.rangeto})
        if (!ParseSongPosition(*place)) return "\"" + *place + "\" is no place in a piece: bar:N or seconds";
    return {};
}

ConvertPlan ConvertChecks(const TConfig& cfg, bool conversionRunning, bool keepStructureWanted,
                          const std::vector<BatchRow>& rows) {
    if (conversionRunning)
        return Refuse(RefusalReason::Busy, "Conversion already started", "Operation in progress",
                      MessageIcon::Warning);
    if (const std::string problem = SoundFontProblem(cfg.soundfont); !problem.empty())
        return Refuse(RefusalReason::SoundFont,
                      "Selected SoundFont does not exists! Please check the path to SoundFont.", "Error!",
                      MessageIcon::Error, cfg.soundfont, problem);
    // A FIFO or device would block the SoundFont's loading for ever.
    if (const std::string problem = RegularFileProblem(cfg.soundfont); !problem.empty())
        return Refuse(RefusalReason::SoundFont, "The SoundFont " + cfg.soundfont + " cannot be used: " + problem,
                      "Error!", MessageIcon::Error);  // the text names path and cause already
    for (const int format : FormatsWritten(cfg))
        if (std::string problem = FormatSettingsProblem(ConfigForFormat(cfg, format)); !problem.empty())
            return Refuse(RefusalReason::Settings, std::move(problem), "Error!", MessageIcon::Error);
    if (std::string problem = RehearsalSettingsProblem(cfg); !problem.empty())
        return Refuse(RefusalReason::Settings, std::move(problem), "Error!", MessageIcon::Error);
    if (std::string problem = PlayedRangeProblem(cfg); !problem.empty())
        return Refuse(RefusalReason::Settings, std::move(problem), "Error!", MessageIcon::Error);
    if (const std::string problem = cfg.samefolder ? std::string() : OutputFolderProblem(cfg.output);
        !problem.empty())
        return Refuse(RefusalReason::OutputFolder, "Output folder does not exists! Please select another folder.",
                      "Error!", MessageIcon::Error, cfg.output, problem);
    if (rows.empty())
        return Refuse(RefusalReason::EmptyList, "Conversion list is empty. Please add files before start conversion.",
                      "Warning!", MessageIcon::Warning);
    const auto checked = std::count_if(rows.begin(), rows.end(), [](const BatchRow& r) { return r.checked; });
    if (checked == 0)
        return Refuse(RefusalReason::NoneChecked, "Please select at least one file from conversion list.", "Warning!",
                      MessageIcon::Warning);

    ConvertPlan plan;
    plan.checkedCount = static_cast<int>(checked);
    if (keepStructureWanted) {
        std::vector<std::string> paths;
        paths.reserve(rows.size());
        for (const auto& r : rows) paths.push_back(r.path);
        plan.keepFolderBase = getbasepath(paths);
        // The box decides each batch afresh: a batch without a common base uses the plain
        // rule, and a later one with a base keeps the structure again.
        plan.keepfolder = !plan.keepFolderBase.empty();
    }
    return plan;
}

}  // namespace quavrel
