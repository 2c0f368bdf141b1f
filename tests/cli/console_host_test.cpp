// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's host and its three displays.
#include "cli/console_host.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "engine/render_file.h"
#include "support/temp_dir.h"

namespace quavrel::cli {
namespace {

class ConsoleHostTest : public ::testing::Test {
protected:
    std::ostringstream out, err;
    std::atomic<bool> cancel{false};
    std::vector<std::string> sources{"/m/a.mid", "/m/b.mid", "/m/c.mid"};
};

TEST_F(ConsoleHostTest, PlainLinesPerFileAndTheCounts) {
    auto view = MakePlainView(out, err);
    test::TempDir dir;
    JsonReport report;
    ASSERT_TRUE(report.open(dir.file("r.jsonl")));
    ConsoleHost host(sources, *view, &report, cancel);

    host.updateRowStatus(0, StatusProcessing, "");
    host.rowProgress(0, 50);
    host.rowOutput(0, "/o/a.wav");
    host.updateRowStatus(0, StatusDone, "");
    host.updateRowStatus(1, StatusProcessing, "");
    host.rowOutput(1, "/o/b.wav");
    host.showRowException(1, "Disk full");  // the batch leaves it "Processing..."; here it failed
    host.updateRowStatus(2, StatusProcessing, "");
    host.rowOutput(2, "/o/c.wav");
    host.updateRowStatus(2, StatusCanceled, "The output file exists and was not replaced");
    host.showMessage("Error", "MP3 encoder failed");

    EXPECT_EQ(out.str(),
              "Done!     /m/a.mid -> /o/a.wav (0.0 s)\n"
              "Failed!   /m/b.mid: Disk full\n"
              "Canceled  /m/c.mid: The output file exists and was not replaced\n");
    EXPECT_EQ(err.str(), "Error: MP3 encoder failed\n");
    EXPECT_EQ(host.done(), 1);
    EXPECT_EQ(host.failed(), 1);
    EXPECT_EQ(host.canceled(), 1);
    EXPECT_FALSE(host.askOverwrite("/o/a.wav"));  // nobody to ask: keep the file
    EXPECT_FALSE(host.askSaveAs("", "", ""));
    const std::string lines = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_NE(lines.find(R"("source":"/m/b.mid","output":"/o/b.wav","status":"Failed!")"), std::string::npos);
}

TEST_F(ConsoleHostTest, QuietShowsFailuresOnly) {
    auto view = MakeQuietView(err);
    ConsoleHost host(sources, *view, nullptr, cancel);
    for (int row = 0; row < 2; ++row) host.updateRowStatus(row, StatusProcessing, "");
    host.updateRowStatus(0, StatusDone, "");
    host.updateRowStatus(1, StatusFailed, "Cannot open the MIDI file");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "Failed!   /m/b.mid: Cannot open the MIDI file\n");
}

TEST_F(ConsoleHostTest, LiveDisplayShowsBarCountsAndFilesInProgressThenClearsItself) {
    auto view = MakeLiveView(out, err, 3, 80);
    ConsoleHost host(sources, *view, nullptr, cancel);
    host.updateRowStatus(0, StatusProcessing, "");
    host.updateRowStatus(1, StatusProcessing, "");
    host.updateRowStatus(0, StatusFailed, "bad");  // forces a redraw with the counts
    host.postProgress(0, 50);
    host.updateRowStatus(1, StatusDone, "");
    view->close();
    const std::string s = out.str();
    EXPECT_NE(s.find("Failed!   /m/a.mid: bad\n"), std::string::npos);
    EXPECT_NE(s.find("1/3 done, 1 failed"), std::string::npos);
    EXPECT_NE(s.find("2/3 done, 1 failed"), std::string::npos);
    EXPECT_NE(s.find("\n    0%  /m/b.mid\n"), std::string::npos);  // a file in progress
    EXPECT_NE(s.find("] "), std::string::npos);
    EXPECT_TRUE(s.ends_with("\x1b[1F\x1b[J")) << s;  // the block is gone at the end
}

// A file written in several formats: a line and a report entry per output, counted once.
TEST_F(ConsoleHostTest, SeveralOutputsOfAFileHaveALineEachAndCountOnce) {
    auto view = MakeLiveView(out, err, 1, 80);
    test::TempDir dir;
    JsonReport report;
    ASSERT_TRUE(report.open(dir.file("r.jsonl")));
    ConsoleHost host({"/m/a.mid"}, *view, &report, cancel);
    host.updateRowStatus(0, StatusProcessing, "");
    host.outputResult(0, "/o/a.flac", StatusDone, "");
    host.outputResult(0, "/o/a.mp3", StatusFailed, "No space left on device");
    host.outputResult(0, "/o/a.opus", StatusDone, "");
    host.rowOutput(0, "/o/a.flac");
    host.updateRowStatus(0, StatusFailed, "/o/a.mp3: No space left on device");
    view->close();
    const std::string s = out.str();
    EXPECT_NE(s.find("Done!     /m/a.mid -> /o/a.flac"), std::string::npos) << s;
    EXPECT_NE(s.find("Failed!   /m/a.mid: /o/a.mp3: No space left on device\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Done!     /m/a.mid -> /o/a.opus"), std::string::npos) << s;
    EXPECT_NE(s.find("1/1 done, 1 failed"), std::string::npos) << s;
    EXPECT_EQ(s.find("2/1 done"), std::string::npos) << s;
    EXPECT_EQ(s.find("0/1 done, 1 failed"), std::string::npos) << s;
    EXPECT_EQ(host.done(), 0);
    EXPECT_EQ(host.failed(), 1);
    const std::string lines = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << lines;
    EXPECT_NE(lines.find(R"("output":"/o/a.mp3","status":"Failed!","outcome":"failed","seconds":)"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("error":"No space left on device")"), std::string::npos) << lines;
}

TEST_F(ConsoleHostTest, LiveDisplayCutsLongPathsToTheTerminalWidthKeepingTheName) {
    auto view = MakeLiveView(out, err, 1, 40);
    const std::string longPath = "/music/" + std::string(60, 'x') + "/Überlied.mid";
    view->started(0, longPath);
    const std::string s = out.str();
    const auto end = s.rfind('\n');
    const auto line = s.substr(s.rfind('\n', end - 1) + 1, end - s.rfind('\n', end - 1) - 1);
    EXPECT_TRUE(line.starts_with("    0%  ...")) << line;
    EXPECT_NE(line.find("Überlied.mid"), std::string::npos);
    EXPECT_LE(line.size() - 1, 40u);  // one two-byte letter, 40 columns
}

TEST_F(ConsoleHostTest, SafeFromSeveralWorkers) {
    std::vector<std::string> many(400, "/m/x.mid");
    auto view = MakePlainView(out, err);
    ConsoleHost host(many, *view, nullptr, cancel);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int row = w; row < 400; row += 4) {
                host.updateRowStatus(row, StatusProcessing, "");
                for (int p = 1; p <= 100; p += 33) host.rowProgress(row, p);
                host.postProgress(0, row / 4);
                host.rowOutput(row, "/o/x.wav");
                host.updateRowStatus(row, row % 10 ? StatusDone : StatusFailed, "");
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(host.done(), 360);
    EXPECT_EQ(host.failed(), 40);
    const std::string s = out.str();
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 400);
}

}  // namespace
}  // namespace quavrel::cli
