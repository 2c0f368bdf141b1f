// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A float buffer for a whole rendered piece whose memory stays bounded: the first
// `memoryBytes` stay in RAM, the rest goes to a temporary file. The file is unlinked as
// soon as it is created, so it disappears with the buffer whatever happens (cancel,
// failure, exception, even a crash); only its open descriptor keeps the data.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quavrel {

class SpillBuffer {
public:
    static constexpr std::size_t DefaultMemoryBytes = std::size_t{32} << 20;

    // `folder`: where the temporary file goes (empty: the system's temporary folder).
    explicit SpillBuffer(std::size_t memoryBytes = DefaultMemoryBytes, std::string folder = {});

    // Throws std::runtime_error when the temporary file cannot be made or written.
    void append(const float* samples, std::size_t count);
    std::size_t size() const { return total_; }  // samples
    bool spilled() const { return file_ != nullptr; }
    // Reading from the start: read() hands out the samples in order until none are left.
    void rewind();
    // Throws std::runtime_error when the temporary file cannot be read.
    std::size_t read(float* out, std::size_t count);

private:
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    void openFile();

    std::size_t memorySamples_;
    std::string folder_;
    std::vector<float> memory_;
    std::unique_ptr<std::FILE, Close> file_;
    std::size_t total_ = 0;
    std::size_t readAt_ = 0;
};

}  // namespace quavrel
