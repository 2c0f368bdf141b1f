// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each output file of a batch goes. Three rules, chosen by `samefolder` and
// `keepfolder`: beside the source; below `output`, recreating the source folders under
// their common base (`KeepFolderBase`); or directly in `output`. Paths use "/".
#include <string>
#include <vector>

#include "settings/store/config.h"

namespace quavrel {

// The extension and file-dialog filter ("description|pattern") of a format index, from its
// row in WriterClasses; a hand-edited index is clamped to the table.
std::string OutputExtensionOf(int codec);
std::string OutputFilterOf(int codec);

// The characters of `path` (its last one excluded) up to and including the n-th "/";
// with fewer than n separators, the path without its last character.
std::string PathPrefix(const std::string& path, int n);

// The longest leading folder, ending in "/", shared by all `paths` (compared case-
// sensitively); empty when there is none or the list is empty.
std::string getbasepath(const std::vector<std::string>& paths);

struct OutputTarget {
    std::string path;    // the proposed output file, extension already replaced
    std::string folder;  // its folder: the save dialog's initial folder
};

// The output path rule for one source. Pure: reads `cfg`, creates nothing. The
// keep-structure rule treats `output` as if it ended in "/" (the batch appends it to the
// setting itself, once per batch).
OutputTarget OutputPathFor(const TConfig& cfg, const std::string& keepFolderBase, const std::string& source);

// Creates `folder` and its missing parents. A folder that cannot be made is not reported
// here: creating the output file in it fails afterwards, for that one file.
void CreateOutputFolder(const std::string& folder);

}  // namespace quavrel
