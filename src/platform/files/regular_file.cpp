// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/whole_io.h"

namespace quavrel {

namespace {

std::string KindProblem(mode_t mode) {
    if (S_ISREG(mode)) return {};
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a device";
    return std::string("it is ") + kind + ", not a regular file";
}

}  // namespace

std::string RegularFileProblem(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    return KindProblem(st.st_mode);
}

RegularFile::RegularFile(const std::string& path) {
    error_ = RegularFileProblem(path);
    if (!error_.empty()) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error_ = std::strerror(errno);
    } else {
        error_ = KindProblem(st.st_mode);
    }
    if (!error_.empty()) {
        ::close(fd);
        return;
    }
    // Reads of a regular file block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool RegularFile::readAt(std::uint64_t offset, void* out, std::size_t count) {
    const IoOutcome r = ReadWhole(fd_, out, count, static_cast<std::int64_t>(offset));
    if (!r.ok) error_ = r.nothing ? "the file became shorter while it was read" : std::strerror(r.error);
    return r.ok;
}

std::FILE* RegularFile::releaseToStream() {
    std::FILE* stream = ::fdopen(fd_, "rb");
    if (!stream) {
        error_ = std::strerror(errno);
        return nullptr;
    }
    fd_ = -1;
    return stream;
}

}  // namespace quavrel
