// SPDX-License-Identifier: GPL-3.0-or-later
#include "writers/output_file.h"

#include <cerrno>
#include <cstring>

#include "platform/files/held_files.h"
#include "writers/writer.h"

namespace quavrel {

OutputFile::OutputFile(const std::string& path) : path_(path) {
    // A temporary output is written through the descriptor held since it was created.
    file_ = std::fopen(PathToWrite(path).c_str(), "w+b");
    if (!file_) throw WriterError("Cannot create file " + path + ". " + std::strerror(errno));
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::write(const void* data, std::size_t bytes) {
    if (!file_) return fail(EBADF);
    if (bytes && std::fwrite(data, 1, bytes, file_) != bytes) fail(errno);
    return ok_;
}

bool OutputFile::read(void* data, std::size_t bytes) {
    if (!file_) return fail(EBADF);
    if (bytes && std::fread(data, 1, bytes, file_) != bytes) fail(std::ferror(file_) ? errno : EIO);
    return ok_;
}

bool OutputFile::seek(std::int64_t offset) {
    if (!file_) return fail(EBADF);
    if (fseeko(file_, offset, SEEK_SET) != 0) fail(errno);
    return ok_;
}

std::int64_t OutputFile::tell() const { return file_ ? ftello(file_) : -1; }

bool OutputFile::close() {
    if (file_) {
        if (std::fflush(file_) != 0) fail(errno);
        if (std::fclose(file_) != 0) fail(errno);
        file_ = nullptr;
    }
    return ok_;
}

bool OutputFile::fail(int error) {
    // The first failure is the cause; later ones follow from it.
    if (ok_) error_ = error;
    return ok_ = false;
}

std::string OutputFile::errorText() const {
    if (ok_) return {};
    return "Writing the output file " + path_ + " failed: " + std::strerror(error_ ? error_ : EIO);
}

}  // namespace quavrel
