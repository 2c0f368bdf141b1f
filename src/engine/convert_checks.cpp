#include "engine/convert_checks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/output_paths.h"
#include "platform/files/regular_file.h"

namespace quavrel {

namespace {

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

ConvertPlan Refuse(std::string text, std::string caption, MessageIcon icon, bool owned = false) {
    ConvertPlan plan;
    plan.refusal = ConvertRefusal{std::move(text), std::move(caption), icon, owned};
    return plan;
}

}  // namespace

ConvertPlan ConvertChecks(TConfig& cfg, bool conversionRunning, bool keepStructureWanted,
                          const std::vector<BatchRow>& rows) {
    if (conversionRunning)
        return Refuse("Conversion already started", "Operation in progress", MessageIcon::Warning, true);
    if (!IsExistingFile(cfg.soundfont))
        return Refuse("Selected SoundFont does not exists! Please check the path to SoundFont.", "Error!",
                      MessageIcon::Error);
    // A FIFO or device would block the SoundFont's loading for ever.
    if (const std::string problem = RegularFileProblem(cfg.soundfont); !problem.empty())
        return Refuse("The SoundFont " + cfg.soundfont + " cannot be used: " + problem, "Error!", MessageIcon::Error);
    if (!cfg.samefolder && !IsExistingFolder(cfg.output))
        return Refuse(MissingOutputFolderText, "Error!", MessageIcon::Error);
    if (rows.empty())
        return Refuse("Conversion list is empty. Please add files before start conversion.", "Warning!",
                      MessageIcon::Warning);
    const auto checked = std::count_if(rows.begin(), rows.end(), [](const BatchRow& r) { return r.checked; });
    if (checked == 0)
        return Refuse("Please select at least one file from conversion list.", "Warning!", MessageIcon::Warning);

    ConvertPlan plan;
    plan.checkedCount = static_cast<int>(checked);
    if (keepStructureWanted) {
        std::vector<std::string> paths;
        paths.reserve(rows.size());
        for (const auto& r : rows) paths.push_back(r.path);
        plan.keepFolderBase = getbasepath(paths);
        // The box decides each batch afresh: a batch without a common base uses the plain
        // rule, and a later one with a base keeps the structure again.
        cfg.keepfolder = !plan.keepFolderBase.empty();
    }
    return plan;
}

}  // namespace quavrel
