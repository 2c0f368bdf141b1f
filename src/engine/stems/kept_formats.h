// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stems of other formats that an earlier set holds, kept when a run writes the same
// piece in another format: a set made from the same rendering (the same source, fonts,
// sound settings, gain and parts) whose mix in that format is still current keeps that
// format's stems, so that converting to a second format in a separate run adds to the set
// instead of replacing it.
#include <string>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

struct KeptFormat {
    int format = 0;
    std::string extension;
    std::string mixFile;             // beside the folder
    std::vector<std::string> files;  // per part, in the folder
};

// The formats of the set in `folder` (its manifest) that a set made now can keep.
// `manifest` is the manifest this run writes without them; `formats` the formats it
// writes; `mixPath` its mix in the main format.
std::vector<KeptFormat> KeptFormatsOf(const std::string& folder, const std::string& manifest, const TConfig& config,
                                      const std::vector<int>& formats, const std::string& mixPath,
                                      const std::string& source);

// Puts the kept stems of `folder` into `staging` (hard links where the file system has
// them, else copies). Empty on success, else why not.
std::string CarryKeptStems(const std::vector<KeptFormat>& kept, const std::string& folder, const std::string& staging);

// The format whose files end in `extension`; -1 when none does.
int FormatOfExtension(const std::string& extension);

}  // namespace quavrel
