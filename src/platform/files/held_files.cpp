// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/held_files.h"

#include <unistd.h>

#include <map>
#include <mutex>

namespace quavrel {

namespace {

std::mutex heldMutex;
std::map<std::string, std::string>& Held() {
    static std::map<std::string, std::string> held;  // name -> its descriptor's /proc link
    return held;
}

}  // namespace

HeldFile::HeldFile(std::string path, int fd) : path_(std::move(path)) {
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    // Without /proc the name is all there is; the owner still checks it before use.
    if (::access(link.c_str(), F_OK) != 0) return;
    std::lock_guard lock(heldMutex);
    Held()[path_] = std::move(link);
}

HeldFile::~HeldFile() {
    std::lock_guard lock(heldMutex);
    Held().erase(path_);
}

std::string PathToWrite(const std::string& path) {
    std::lock_guard lock(heldMutex);
    const auto found = Held().find(path);
    return found == Held().end() ? path : found->second;
}

}  // namespace quavrel
