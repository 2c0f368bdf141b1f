// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <vector>

#include "cli/terminal_text.h"
#include "engine/render_file.h"

namespace quavrel::cli {

namespace {

std::string Seconds(double s) {
    const long long tenths = std::llround(std::max(0.0, s) * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

// The status padded to one column width, so that paths line up.
std::string StatusColumn(const std::string& status) {
    std::string s = status;
    if (s.size() < 10) s.resize(10, ' ');
    else s += ' ';
    return s;
}

// Cuts `text` to at most `width` display columns, keeping its end (the file name) and
// never splitting a UTF-8 sequence.
std::string FitLeft(const std::string& text, int width) {
    auto columns = [](const std::string& s) {
        int n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    if (width < 4 || columns(text) <= width) return text;
    std::size_t start = 0;
    while (columns(text.substr(start)) > width - 3) {
        ++start;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
    }
    return "..." + text.substr(start);
}

// "1:05", "1:02:03".
std::string Clock(double seconds) {
    const long long s = std::llround(std::max(0.0, seconds));
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

class LiveView : public ProgressView {
public:
    LiveView(std::ostream& out, std::ostream& err, int total, int width)
        : out_(out), err_(err), total_(total), width_(std::max(width, 20)), start_(std::chrono::steady_clock::now()) {}

    void sourceLength(int row, double seconds) override {
        // A file rendered twice (formats at two rates) is the same music.
        if (const auto it = running_.find(row); it != running_.end())
            it->second.length = std::max(it->second.length, seconds);
    }
    void started(int row, const std::string& source) override {
        running_[row] = {TerminalText(source), 0, 0.0};
        redraw(true);
    }
    void progress(int row, int percent) override {
        const auto it = running_.find(row);
        if (it == running_.end()) return;
        it->second.percent = percent;
        redraw(false);
    }
    void overall(int percent) override {
        overall_ = std::max(overall_, percent);
        redraw(false);
    }
    void finished(int row, const FileResult& result) override {
        // A file with several outputs has a line per output and is counted on its last.
        if (!result.countedAs.empty()) {
            if (const auto it = running_.find(row); it != running_.end()) {
                // Music counts as rendered when the file did (a canceled one: as far as it went).
                if (result.status == StatusDone) musicDone_ += result.lengthSeconds.value_or(it->second.length);
                else if (result.status != StatusUpToDate) musicDone_ += it->second.length * it->second.percent / 100.0;
                running_.erase(it);
            }
            if (result.countedAs == StatusDone || result.countedAs == StatusUpToDate) ++done_;
            else if (result.countedAs == StatusFailed) ++failed_;
            else ++canceled_;
        }
        erase();
        out_ << ResultLine(result) << "\n";
        redraw(true);
    }
    void message(const std::string& text) override {
        erase();
        out_.flush();
        err_ << TerminalText(text) << "\n";
        err_.flush();
        redraw(true);
    }
    void close() override {
        erase();
        out_.flush();
    }

private:
    struct Running {
        std::string source;
        int percent = 0;
        double length = 0.0;  // seconds of music, 0 until its source is open
    };

    void erase() {
        if (lines_ > 0) out_ << "\x1b[" << lines_ << "F\x1b[J";  // up to the block's start, clear below
        lines_ = 0;
    }

    // Redraws at most ten times a second unless something ended or began.
    void redraw(bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
        lastDraw_ = now;
        erase();
        // The figures after the bar take about 75 columns: the bar gets what is left.
        const int barWidth = std::clamp(width_ - 90, 10, 40);
        const int filled = overall_ * barWidth / 100;
        std::string line = "[";
        line.append(static_cast<std::size_t>(filled), '#');
        line.append(static_cast<std::size_t>(barWidth - filled), '.');
        line += "] ";
        char pct[8];
        std::snprintf(pct, sizeof pct, "%3d%%", overall_);
        line += pct;
        line += "  " + std::to_string(done_ + failed_ + canceled_) + "/" + std::to_string(total_) + " done";
        if (failed_) line += ", " + std::to_string(failed_) + " failed";
        if (canceled_) line += ", " + std::to_string(canceled_) + " canceled";
        double music = musicDone_;
        for (const auto& [row, r] : running_) music += r.length * r.percent / 100.0;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        line += "  " + ProgressFigures(elapsed, overall_, music);
        if (static_cast<int>(line.size()) >= width_) line.resize(static_cast<std::size_t>(width_ - 1));  // no wrap
        out_ << line << "\n";
        lines_ = 1;
        for (const auto& [row, r] : running_) {
            std::snprintf(pct, sizeof pct, "%3d%%", r.percent);
            out_ << "  " << pct << "  " << FitLeft(r.source, width_ - 9) << "\n";
            ++lines_;
        }
        out_.flush();
    }

    std::ostream& out_;
    std::ostream& err_;
    int total_;
    int width_;
    int overall_ = 0;
    int done_ = 0, failed_ = 0, canceled_ = 0;
    int lines_ = 0;
    std::map<int, Running> running_;
    double musicDone_ = 0.0;  // seconds of music of the files ended
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

class PlainView : public ProgressView {
public:
    PlainView(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void started(int, const std::string&) override {}
    void progress(int, int) override {}
    void overall(int) override {}
    void finished(int, const FileResult& result) override {
        out_ << ResultLine(result) << "\n";
        out_.flush();
    }
    void message(const std::string& text) override {
        err_ << TerminalText(text) << "\n";
        err_.flush();
    }
    void close() override { out_.flush(); }

private:
    std::ostream& out_;
    std::ostream& err_;
};

class QuietView : public ProgressView {
public:
    explicit QuietView(std::ostream& err) : err_(err) {}
    void started(int, const std::string&) override {}
    void progress(int, int) override {}
    void overall(int) override {}
    void finished(int, const FileResult& result) override {
        if (result.status == StatusFailed || !result.warning.empty() || !result.problems.empty()) {
            err_ << ResultLine(result) << "\n";  // already escaped
            err_.flush();
        }
    }
    void message(const std::string& text) override {
        err_ << TerminalText(text) << "\n";
        err_.flush();
    }
    void close() override {}

private:
    std::ostream& err_;
};

}  // namespace

std::string ResultLine(const FileResult& r) {
    // Names and messages come from outside: shown escaped, one line per file.
    std::string line = StatusColumn(r.status) + TerminalText(r.source);
    if (r.status == StatusDone)
        line += " -> " + TerminalText(r.output) + " (" + (r.reason.empty() ? "" : r.reason + ", ") + Seconds(r.seconds) + ")";
    if (r.status == StatusUpToDate) line += " -> " + TerminalText(r.output);
    if (!r.error.empty()) line += ": " + TerminalText(r.error);
    if (!r.warning.empty()) line += ": warning: " + TerminalText(r.warning);
    // What the rendering noted (its loop, presets the fonts lack), on the same line.
    for (std::size_t i = 0; i < r.notes.size(); ++i) line += (i == 0 ? ": note: " : "; ") + TerminalText(r.notes[i]);
    for (const std::string& problem : r.problems) line += ": warning: " + TerminalText(problem);
    return line;
}

std::string ProgressFigures(double elapsedSeconds, int overallPercent, double musicSecondsRendered) {
    std::string figures = "elapsed " + Clock(elapsedSeconds);
    if (overallPercent > 0 && overallPercent < 100)
        figures += "  about " + Clock(elapsedSeconds * (100 - overallPercent) / overallPercent) + " left";
    if (elapsedSeconds >= 1.0 && musicSecondsRendered > 0.0) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.1fx realtime", musicSecondsRendered / elapsedSeconds);
        figures += "  ";
        figures += speed;
    }
    return figures;
}

std::unique_ptr<ProgressView> MakeLiveView(std::ostream& out, std::ostream& err, int total, int width) {
    return std::make_unique<LiveView>(out, err, total, width);
}
std::unique_ptr<ProgressView> MakePlainView(std::ostream& out, std::ostream& err) {
    return std::make_unique<PlainView>(out, err);
}
std::unique_ptr<ProgressView> MakeQuietView(std::ostream& err) { return std::make_unique<QuietView>(err); }

}  // namespace quavrel::cli
