// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/file_note.h"

#include <sys/xattr.h>

#include <vector>

namespace quavrel {

bool SetFileNote(const std::string& path, const std::string& name, const std::string& value) {
    return ::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

std::optional<std::string> FileNote(const std::string& path, const std::string& name) {
    // Notes written here are short; a longer one is not ours.
    std::vector<char> buffer(1024);
    const ssize_t n = ::getxattr(path.c_str(), name.c_str(), buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace quavrel
