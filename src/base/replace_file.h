// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The last steps of replacing a file through a temporary written beside it: the data on disk
// (fsync), the check the caller wants made at the last moment, the rename over the final
// name, and the folder's entry on disk, so that a power cut leaves the old file or the new
// one, never a mix. Shared by the writers' outputs and the file-manager entries.
#include <functional>
#include <string>

namespace quavrel {

struct ReplaceOutcome {
    enum Step { Done, Flush, Check, Rename } failed = Done;
    int error = 0;        // errno of the failed flush or rename
    std::string refused;  // what the check answered
};

// `fd` is the temporary `temporary`, open; `check` (optional) runs after the flush and
// before the rename and refuses with a non-empty text.
ReplaceOutcome ReplaceFromTemporary(int fd, const std::string& temporary, const std::string& final,
                                    const std::function<std::string()>& check = {});

}  // namespace quavrel
