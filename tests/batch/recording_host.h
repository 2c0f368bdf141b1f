// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A BatchHost that keeps every call as a line of text and answers questions from a script.
// Thread-safe, so batches with several workers can use it too.
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/batch_host.h"

namespace quavrel::test {

class RecordingHost : public BatchHost {
public:
    void showMessage(const std::string& caption, const std::string& text) override { add("message " + caption + ": " + text); }
    void postProgress(int filePercent, int overallPercent) override {
        std::lock_guard lock(mutex_);
        progress.emplace_back(filePercent, overallPercent);
    }
    void updateRowStatus(int row, const std::string& status, const std::string& error) override {
        add("status " + std::to_string(row) + " " + status + (error.empty() ? "" : " (" + error + ")"));
    }
    bool askOverwrite(const std::string& path) override {
        std::lock_guard lock(mutex_);
        calls.push_back("ask " + path);
        if (overwriteAnswers.empty()) return true;
        const bool yes = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return yes;
    }
    std::optional<std::string> askSaveAs(const std::string& filter, const std::string& ext,
                                         const std::string& folder) override {
        std::lock_guard lock(mutex_);
        calls.push_back("saveas " + filter + " " + ext + " " + folder);
        if (saveAsAnswers.empty()) return std::nullopt;
        auto answer = saveAsAnswers.front();
        saveAsAnswers.pop_front();
        return answer;
    }
    void showRowException(int row, const std::string& message) override {
        add("exception " + std::to_string(row) + " " + message);
    }
    void requestAttention() override { add("attention"); }
    void openFolder(const std::string& folder) override { add("open " + folder); }
    void showCurrentFile(const std::string& label) override { add("label " + label); }
    void addLog(const std::string& line) override { add("log " + line); }
    void rowOutput(int row, const std::string& path) override { add("output " + std::to_string(row) + " " + path); }

    // The recorded lines that start with `prefix`.
    std::vector<std::string> with(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> progress;
    std::deque<bool> overwriteAnswers;
    std::deque<std::optional<std::string>> saveAsAnswers;

private:
    void add(const std::string& line) {
        std::lock_guard lock(mutex_);
        calls.push_back(line);
    }
    mutable std::mutex mutex_;
};

}  // namespace quavrel::test
