// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writers' messages of one rendering, each shown once: the outputs made from one
// rendering (the mix and its stems, a file written again for its loudness) tend to fail
// alike, and a full disk needs one "Data write error!", not one per stem. Thread-safe: the
// writers of costly encoders run on threads of their own.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "writers/message_sink.h"

namespace quavrel {

class ShownMessages {
public:
    // True the first time this caption and text come.
    bool first(const std::string& caption, const std::string& text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return shown_.emplace(caption, text).second;
    }

private:
    std::mutex mutex_;
    std::set<std::pair<std::string, std::string>> shown_;
};

// Passes a message on to `to` unless `shown` has had it already.
class OnceMessageSink final : public MessageSink {
public:
    OnceMessageSink(MessageSink& to, std::shared_ptr<ShownMessages> shown) : to_(to), shown_(std::move(shown)) {}
    void showMessage(const std::string& caption, const std::string& text) override {
        if (shown_->first(caption, text)) to_.showMessage(caption, text);
    }

private:
    MessageSink& to_;
    std::shared_ptr<ShownMessages> shown_;
};

}  // namespace quavrel
