// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ape/random_access_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/whole_io.h"
#include "platform/files/held_files.h"

namespace quavrel::ape {

RandomAccessFile::~RandomAccessFile() { Close(); }

bool RandomAccessFile::Fail(const char* what) {
    error_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
    return false;
}

bool RandomAccessFile::Create(const std::string& path) {
    Close();
    path_ = path;
    error_.clear();
    // A temporary output is written through the descriptor held since it was created.
    fd_ = ::open(PathToWrite(path).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0 || Fail("Cannot create file");
}

bool RandomAccessFile::WriteAt(std::int64_t offset, const void* data, std::size_t bytes) {
    const IoOutcome r = WriteWhole(fd_, data, bytes, offset);
    if (r.ok) return true;
    errno = r.nothing ? ENOSPC : r.error;
    return Fail("Cannot write to");
}

bool RandomAccessFile::ReadAt(std::int64_t offset, void* data, std::size_t bytes) {
    const IoOutcome r = ReadWhole(fd_, data, bytes, offset);
    if (r.ok) return true;
    errno = r.nothing ? EIO : r.error;
    return Fail(r.nothing ? "Unexpected end of" : "Cannot read back");
}

bool RandomAccessFile::Truncate(std::int64_t size) {
    return ::ftruncate(fd_, static_cast<off_t>(size)) == 0 || Fail("Cannot resize");
}

bool RandomAccessFile::Close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 || Fail("Cannot close");
}

}  // namespace quavrel::ape
