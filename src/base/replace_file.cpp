// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quavrel {

namespace {
// A rename is durable once the folder's entry is on disk too.
void SyncFolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

ReplaceOutcome ReplaceFromTemporary(int fd, const std::string& temporary, const std::string& final,
                                    const std::function<std::string()>& check) {
    if (::fsync(fd) != 0) return {ReplaceOutcome::Flush, errno, {}};
    if (check)
        if (std::string refused = check(); !refused.empty()) return {ReplaceOutcome::Check, 0, std::move(refused)};
    if (::rename(temporary.c_str(), final.c_str()) != 0) return {ReplaceOutcome::Rename, errno, {}};
    SyncFolderOf(final);
    return {};
}

}  // namespace quavrel
