#include "writers/output_file.h"

#include <cerrno>
#include <cstring>

#include "writers/writer.h"

namespace quavrel {

OutputFile::OutputFile(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_)
        throw WriterError("Cannot create file " + path + ". " + std::strerror(errno));
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::write(const void* data, std::size_t bytes) {
    if (!file_) return ok_ = false;
    if (bytes && std::fwrite(data, 1, bytes, file_) != bytes) ok_ = false;
    return ok_;
}

bool OutputFile::seek(std::int64_t offset) {
    if (!file_ || fseeko(file_, offset, SEEK_SET) != 0) ok_ = false;
    return ok_;
}

std::int64_t OutputFile::tell() const { return file_ ? ftello(file_) : -1; }

bool OutputFile::close() {
    if (file_) {
        if (std::fflush(file_) != 0) ok_ = false;
        if (std::fclose(file_) != 0) ok_ = false;
        file_ = nullptr;
    }
    return ok_;
}

}  // namespace quavrel
