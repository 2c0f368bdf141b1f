// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message sink that keeps every message shown, for tests of the code that reports
// through one (writers, the MIDI source, folder scans, playback).
#include <mutex>
#include <string>
#include <vector>

#include "writers/message_sink.h"

namespace quavrel::test {

class RecordingSink : public MessageSink {
public:
    struct Shown {
        std::string caption;
        std::string text;
    };

    void showMessage(const std::string& caption, const std::string& text) override {
        // Scans and batches report from worker threads.
        const std::lock_guard lock(mutex_);
        shown.push_back({caption, text});
    }

    // Each message as "caption|text", for comparing whole lists at once.
    std::vector<std::string> lines() const {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> all;
        for (const Shown& s : shown) all.push_back(s.caption + "|" + s.text);
        return all;
    }

    std::vector<Shown> shown;

private:
    mutable std::mutex mutex_;
};

}  // namespace quavrel::test
