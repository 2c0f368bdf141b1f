// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/spill_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace quavrel {

SpillBuffer::SpillBuffer(std::size_t memoryBytes, std::string folder)
    : memorySamples_(memoryBytes / sizeof(float)), folder_(std::move(folder)) {}

void SpillBuffer::openFile() {
    std::error_code ec;
    const std::string folder = folder_.empty() ? std::filesystem::temp_directory_path(ec).string() : folder_;
    std::string pattern = (folder.empty() ? std::string("/tmp") : folder) + "/quavrel-render-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create a temporary file in " + folder + ": " + std::strerror(errno));
    // Unlinked at once: nothing is left behind, whatever ends the conversion.
    unlink(pattern.c_str());
    file_.reset(fdopen(fd, "w+b"));
    if (!file_) {
        close(fd);
        throw std::runtime_error("Cannot open the temporary file");
    }
}

void SpillBuffer::append(const float* samples, std::size_t count) {
    if (memory_.size() < memorySamples_) {
        const std::size_t n = std::min(count, memorySamples_ - memory_.size());
        memory_.insert(memory_.end(), samples, samples + n);
        samples += n;
        count -= n;
        total_ += n;
    }
    if (count == 0) return;
    if (!file_) openFile();
    if (std::fwrite(samples, sizeof(float), count, file_.get()) != count)
        throw std::runtime_error(std::string("Writing the temporary file failed: ") + std::strerror(errno));
    total_ += count;
}

void SpillBuffer::rewind() {
    readAt_ = 0;
    if (file_ && (std::fflush(file_.get()) != 0 || std::fseek(file_.get(), 0, SEEK_SET) != 0))
        throw std::runtime_error("Reading the temporary file failed");
}

std::size_t SpillBuffer::read(float* out, std::size_t count) {
    count = std::min(count, total_ - readAt_);
    std::size_t done = 0;
    if (readAt_ < memory_.size()) {
        done = std::min(count, memory_.size() - readAt_);
        std::memcpy(out, memory_.data() + readAt_, done * sizeof(float));
    }
    if (done < count) {
        const std::size_t want = count - done;
        if (std::fread(out + done, sizeof(float), want, file_.get()) != want)
            throw std::runtime_error("Reading the temporary file failed");
        done = count;
    }
    readAt_ += done;
    return done;
}

}  // namespace quavrel
