// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frames a filter still needs when it reads `before` frames before each point and
// `after` frames after it, from a stream fed block by block: the stream starts after
// silence (`before` silent frames stand in for its history) and, read to its end, is
// followed by silence. Shared by the true-peak meters, which scan the points in between.
#include <cstddef>
#include <vector>

namespace quavrel {

class FilterLine {
public:
    FilterLine(std::size_t channels, std::size_t before, std::size_t after)
        : channels_(channels), before_(before), after_(after), line_(before * channels, 0.0f) {}

    // Appends `frames` interleaved frames, then hands the points that now have all their taps
    // to scan(line, first, last): the points q in [first, last) of `line` (frame indices).
    template <typename Scan>
    void add(const float* interleaved, std::size_t frames, Scan&& scan) {
        line_.insert(line_.end(), interleaved, interleaved + frames * channels_);
        const std::size_t total = line_.size() / channels_;
        if (total < before_ + after_ + 1) return;
        const std::size_t last = total - after_;
        scan(line_, before_, last);
        // What the next points still need: `before` frames of history and the pending frames.
        line_.erase(line_.begin(), line_.begin() + static_cast<std::ptrdiff_t>((last - before_) * channels_));
    }

    // Hands the points still pending to scan(line, first, last), with silence after the end.
    template <typename Scan>
    void finish(Scan&& scan) const {
        std::vector<float> tail(line_);
        tail.resize(tail.size() + after_ * channels_, 0.0f);
        scan(tail, before_, tail.size() / channels_ - after_);
    }

private:
    std::size_t channels_;
    std::size_t before_;
    std::size_t after_;
    std::vector<float> line_;  // `before` frames of history, then the pending frames
};

}  // namespace quavrel
