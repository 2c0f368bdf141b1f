// SPDX-License-Identifier: GPL-3.0-or-later
// The batch: the row walk, statuses, the overwrite flows, exceptions, cancel, the end of
// the batch, and several workers. Render is scripted here; the real RenderFile runs in the
// last tests and in the command-line tests.
#include "engine/batch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "recording_host.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

namespace fs = std::filesystem;

enum class Outcome { Done, Failed, Canceled, Throw, Abort, CancelBatch };

// Records each call of Render and ends it as the script says (by source file name).
class ScriptedBatch : public deco {
public:
    using deco::deco;

    struct Call {
        std::string source;
        int ordinal;
        std::string output;
        double share;
        std::chrono::steady_clock::time_point start, end;
    };
    std::map<std::string, Outcome> script;
    std::atomic<bool>* cancel = nullptr;
    std::chrono::milliseconds stepDelay{0};

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

protected:
    void Render(RenderJob& job, RenderContext& ctx, const std::string& source, int ordinal) override {
        Call call{source, ordinal, job.outputPath, job.share, std::chrono::steady_clock::now(), {}};
        for (int p = 25; p <= 100; p += 25) {
            std::this_thread::sleep_for(stepDelay);
            job.overall = ((ordinal - 1) + p / 100.0) * job.share;
            ctx.host.postProgress(p, static_cast<int>(job.overall + 0.5));
        }
        ctx.host.postProgress(0, static_cast<int>(job.overall + 0.5));
        test::WriteFileBytes(job.outputPath, source);
        job.outputFile = job.outputPath;
        call.end = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
        }
        const auto it = script.find(fs::path(source).filename().string());
        const Outcome outcome = it == script.end() ? Outcome::Done : it->second;
        job.status = StatusDone;
        switch (outcome) {
            case Outcome::Done: return;
            case Outcome::Failed: job.status = StatusFailed; ++job.failedCount; job.error = "scripted"; break;
            case Outcome::Canceled: job.status = StatusCanceled; break;
            case Outcome::CancelBatch: job.status = StatusCanceled; *cancel = true; break;
            case Outcome::Throw: fs::remove(job.outputPath); throw std::runtime_error("Disk full");
            case Outcome::Abort: fs::remove(job.outputPath); throw EAbort();
        }
        fs::remove(job.outputPath);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.file("in/sub"));
        fs::create_directories(dir.file("out"));
        cfg.output = dir.file("out");
        cfg.codec = fmtMP3;
        cfg.askoverwrite = true;
    }
    std::string in(const std::string& name) { return dir.file("in/" + name); }
    std::string out(const std::string& name) { return dir.file("out/" + name); }
    std::vector<BatchRow> rowsOf(std::initializer_list<std::pair<const char*, bool>> list) {
        std::vector<BatchRow> rows;
        for (const auto& [name, checked] : list) rows.push_back({in(name), checked});
        return rows;
    }
    static int Checked(const std::vector<BatchRow>& rows) {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const BatchRow& r) { return r.checked; }));
    }
    std::unique_ptr<ScriptedBatch> make(std::vector<BatchRow> rows, std::string base = "") {
        const int n = Checked(rows);
        auto b = std::make_unique<ScriptedBatch>(cfg, host, std::move(rows), n, std::move(base), cancel);
        b->cancel = &cancel;
        return b;
    }

    test::TempDir dir;
    TConfig cfg;
    test::RecordingHost host;
    std::atomic<bool> cancel{true};  // a batch clears it when it starts
};

TEST_F(BatchTest, OnlyCheckedRowsInListOrderWithOrdinalsOfCheckedRows) {
    auto batch = make(rowsOf({{"a.mid", true}, {"b.mid", false}, {"c.mid", true}, {"d.kar", true}}));
    batch->Execute();
    const auto calls = batch->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].source, in("a.mid"));
    EXPECT_EQ(calls[1].source, in("c.mid"));
    EXPECT_EQ(calls[1].ordinal, 2);  // row 3 is the second checked row
    EXPECT_EQ(calls[2].ordinal, 3);
    EXPECT_EQ(calls[2].output, out("d.mp3"));
    EXPECT_DOUBLE_EQ(calls[0].share, 100.0 / 3);

    const auto& rows = batch->Rows();
    EXPECT_EQ(batch->Status(1), "");  // skipped without a status change
    EXPECT_FALSE(rows[1].checked);
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(batch->Status(static_cast<std::size_t>(i)), StatusDone);
        EXPECT_FALSE(rows[static_cast<std::size_t>(i)].checked);
    }
    // One row's conversation with the front end, in order.
    const std::vector<std::string> expected = {
        "status 0 Processing...", "label Current File: " + in("a.mid"), "output 0 " + out("a.mp3"), "status 0 Done!"};
    EXPECT_EQ(std::vector<std::string>(host.calls.begin(), host.calls.begin() + 4), expected);
    EXPECT_FALSE(cancel);
}

TEST_F(BatchTest, StatusesTicksLogsAndCountsAfterTheBatch) {
    auto batch = make(rowsOf({{"done.mid", true}, {"failed.mid", true}, {"canceled.mid", true}, {"throws.mid", true},
                              {"aborts.mid", true}}));
    batch->script = {{"failed.mid", Outcome::Failed},
                     {"canceled.mid", Outcome::Canceled},
                     {"throws.mid", Outcome::Throw},
                     {"aborts.mid", Outcome::Abort}};
    batch->Execute();

    const std::vector<std::pair<std::string, bool>> expected = {{StatusDone, false},
                                                                {StatusFailed, false},
                                                                {StatusCanceled, false},
                                                                {StatusProcessing, true},
                                                                {StatusProcessing, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(batch->Status(i), expected[i].first) << i;
        EXPECT_EQ(batch->Rows()[i].checked, expected[i].second) << i;
    }
    EXPECT_EQ(host.with("log "), (std::vector<std::string>{"log Conversion failed for: " + in("failed.mid") + ": scripted",
                                                           "log Conversion canceled for: " + in("canceled.mid")}));
    EXPECT_EQ(host.with("exception "), std::vector<std::string>{"exception 3 Disk full"});  // the abort is silent
    EXPECT_EQ(host.with("status 1 "), (std::vector<std::string>{"status 1 Processing...", "status 1 Failed! (scripted)"}));
    EXPECT_EQ(batch->FailedCount(), 1);
    EXPECT_EQ(batch->ExceptionCount(), 2);
    EXPECT_EQ(batch->CheckedCount(), 5);

    // End of the batch: the final post, then the attention request; no folder opened.
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(host.progress.back(), std::make_pair(0, 0));
    EXPECT_EQ(host.calls.back(), "attention");
    EXPECT_TRUE(host.with("open ").empty());
}

TEST_F(BatchTest, CancelEndsTheWalkAndLeavesLaterRowsAlone) {
    auto batch = make(rowsOf({{"a.mid", true}, {"b.mid", true}, {"c.mid", true}}));
    batch->script = {{"b.mid", Outcome::CancelBatch}};
    batch->Execute();
    EXPECT_EQ(batch->calls().size(), 2u);
    EXPECT_EQ(batch->Status(1), StatusCanceled);
    EXPECT_EQ(batch->Status(2), "");
    EXPECT_TRUE(batch->Rows()[2].checked);
    EXPECT_EQ(host.calls.back(), "attention");  // the end steps still run
}

struct OverwriteCase {
    const char* name;
    bool askoverwrite;
    std::vector<bool> answers;
    bool saveAsGivesName;
    bool rendered;
    const char* renderedTo;  // under out/
    std::vector<std::string> asked;
};

class OverwriteFlow : public BatchTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(OverwriteFlow, AnswersDecideWhereTheFileGoes) {
    const OverwriteCase& c = GetParam();
    cfg.askoverwrite = c.askoverwrite;
    test::WriteFileBytes(out("a.mp3"), "old");
    host.overwriteAnswers.assign(c.answers.begin(), c.answers.end());
    if (c.saveAsGivesName) host.saveAsAnswers.push_back(out("renamed.mp3"));

    auto batch = make(rowsOf({{"a.mid", true}, {"b.mid", true}}));
    batch->Execute();

    std::vector<std::string> asked;
    for (const auto& line : host.with("ask ")) asked.push_back(line);
    for (const auto& line : host.with("saveas ")) asked.push_back(line);
    std::vector<std::string> expectedAsked;
    for (const auto& a : c.asked)
        expectedAsked.push_back(a == "ask" ? "ask " + out("a.mp3")
                                           : "saveas MP3 files (*.mp3)|*.mp3 mp3 " + dir.file("out"));
    EXPECT_EQ(asked, expectedAsked);

    const auto calls = batch->calls();
    ASSERT_EQ(calls.size(), c.rendered ? 2u : 1u);
    EXPECT_EQ(calls.back().source, in("b.mid"));  // the batch goes on either way
    if (c.rendered) {
        EXPECT_EQ(calls.front().output, out(c.renderedTo));
        EXPECT_EQ(batch->Status(0), StatusDone);
    } else {
        EXPECT_EQ(batch->Status(0), StatusCanceled);
        EXPECT_FALSE(batch->Rows()[0].checked);
        EXPECT_EQ(test::ReadFileBytes(out("a.mp3")), "old");  // not touched
        EXPECT_EQ(host.with("log "), std::vector<std::string>{"log Conversion canceled for: " + in("a.mid")});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flows, OverwriteFlow,
    ::testing::Values(OverwriteCase{"Yes", true, {true}, false, true, "a.mp3", {"ask"}},
                      OverwriteCase{"NoThenNewName", true, {false}, true, true, "renamed.mp3", {"ask", "saveas"}},
                      OverwriteCase{"NoThenDismissed", true, {false}, false, false, "", {"ask", "saveas"}},
                      OverwriteCase{"NotAsked", false, {}, false, true, "a.mp3", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchTest, SameFolderOutputsBesideSourcesAndOpensTheOutputSetting) {
    cfg.samefolder = true;
    cfg.openfolder = true;
    auto batch = make(rowsOf({{"sub/x.rmi", true}}));
    batch->Execute();
    EXPECT_EQ(batch->calls().at(0).output, in("sub/x.mp3"));
    EXPECT_EQ(host.calls.back(), "open " + dir.file("out"));
}

TEST_F(BatchTest, KeptStructureCreatesFoldersAndEndsOutputWithSlash) {
    cfg.keepfolder = true;
    cfg.codec = fmtWAV;
    auto batch = make(rowsOf({{"sub/x.mid", true}, {"y.mid", true}}), dir.file("in/"));
    batch->Execute();
    // The plan says where the files went; the caller's settings are only read.
    EXPECT_EQ(batch->Plan().outputFolder, dir.file("out/"));
    EXPECT_EQ(batch->Plan().keepfolder, true);
    EXPECT_EQ(cfg.output, dir.file("out"));
    const auto calls = batch->calls();
    EXPECT_EQ(calls.at(0).output, out("sub/x.wav"));
    EXPECT_EQ(calls.at(1).output, out("y.wav"));
    EXPECT_TRUE(fs::exists(out("sub/x.wav")));
}

TEST_F(BatchTest, SeveralWorkersConvertEveryRowOnceAndSameOutputsGetNumberedNames) {
    // Pairs of sources with the same name in two folders would share one output file.
    std::vector<BatchRow> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back({in("f" + std::to_string(i) + ".mid"), true});
        rows.push_back({in("sub/f" + std::to_string(i) + ".mid"), i % 2 == 0});
    }
    cfg.askoverwrite = false;
    auto batch = make(rows);
    batch->SetWorkers(3);
    batch->stepDelay = std::chrono::milliseconds(2);
    batch->Execute();

    const auto calls = batch->calls();
    ASSERT_EQ(calls.size(), 9u);
    std::map<std::string, const ScriptedBatch::Call*> bySource;
    for (const auto& c : calls) bySource[c.source] = &c;
    ASSERT_EQ(bySource.size(), 9u);
    int expectedOrdinal = 0;
    for (const auto& r : rows) {
        if (r.checked) {
            EXPECT_EQ(bySource.at(r.path)->ordinal, ++expectedOrdinal) << r.path;
        }
    }
    for (int i = 0; i < 6; i += 2) {
        // Neither conversion is lost: the later row in list order gets the numbered name.
        const std::string first = in("f" + std::to_string(i) + ".mid");
        const std::string second = in("sub/f" + std::to_string(i) + ".mid");
        EXPECT_EQ(bySource.at(second)->output, out("f" + std::to_string(i) + " (2).mp3"));
        EXPECT_EQ(test::ReadFileBytes(out("f" + std::to_string(i) + ".mp3")), first);
        EXPECT_EQ(test::ReadFileBytes(out("f" + std::to_string(i) + " (2).mp3")), second);
        EXPECT_EQ(host.with("log Warning for " + second).size(), 1u) << i;
    }
    for (const auto& r : batch->Rows()) EXPECT_FALSE(r.checked);

    // The overall percentage only grows, reaches 100, and ends with (0, 0).
    int last = 0;
    for (std::size_t i = 0; i + 1 < host.progress.size(); ++i) {
        EXPECT_GE(host.progress[i].second, last);
        last = host.progress[i].second;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(host.progress.back(), std::make_pair(0, 0));
}

TEST_F(BatchTest, SeveralWorkersTakeTheLongestFilesFirstAndKeepTheListsNames) {
    // Lengths in beats at 120 bpm: the two longest are taken first, the rest longest first.
    const std::vector<std::pair<std::string, int>> pieces = {{"a.mid", 8}, {"b.mid", 200}, {"c.mid", 40}, {"d.mid", 400}};
    std::vector<BatchRow> rows;
    for (const auto& [name, beats] : pieces) {
        test::MidiTrack t;
        t.noteOn(0, 0, 60).noteOff(static_cast<std::uint32_t>(480 * beats), 0, 60);
        test::WriteFileBytes(in(name), test::MakeMidiFile(0, 480, {t}));
        rows.push_back({in(name), true});
    }
    rows.push_back({in("e.mid"), false});  // unchecked: never taken
    cfg.askoverwrite = false;
    auto batch = make(rows);
    batch->SetWorkers(2);
    batch->Execute();

    // The ordinal counts the files in the order they were taken.
    auto calls = batch->calls();
    ASSERT_EQ(calls.size(), 4u);
    std::sort(calls.begin(), calls.end(), [](const auto& x, const auto& y) { return x.ordinal < y.ordinal; });
    std::vector<std::string> taken;
    for (const auto& c : calls) taken.push_back(fs::path(c.source).filename());
    EXPECT_EQ(taken, (std::vector<std::string>{"d.mid", "b.mid", "c.mid", "a.mid"}));
    // Each file keeps its own output name, and every row its status.
    for (const auto& c : calls) EXPECT_EQ(fs::path(c.output).stem(), fs::path(c.source).stem());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(batch->Status(i), StatusDone) << i;
    EXPECT_EQ(batch->Status(4), "");
}

struct CollisionCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> rows;  // source under in/, checked
    std::vector<const char*> outputs;                // under out/, per checked row
};

void PrintTo(const CollisionCase& c, std::ostream* os) { *os << c.name; }

class OutputCollisions : public BatchTest, public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(OutputCollisions, LaterRowsGetTheLowestFreeNumber) {
    const CollisionCase& c = GetParam();
    std::vector<BatchRow> rows;
    for (const auto& [name, checked] : c.rows) rows.push_back({in(name), checked});
    cfg.askoverwrite = false;
    auto batch = make(rows);
    batch->Execute();
    std::map<std::string, std::string> outputOf;
    for (const auto& call : batch->calls()) outputOf[call.source] = call.output;
    std::size_t k = 0;
    for (const auto& [name, checked] : c.rows) {
        if (!checked) continue;
        ASSERT_LT(k, c.outputs.size());
        EXPECT_EQ(outputOf[in(name)], out(c.outputs[k++])) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OutputCollisions,
    ::testing::Values(
        CollisionCase{"case_differs", {{"a.mid", true}, {"a.MID", true}}, {"a.mp3", "a (2).mp3"}},
        CollisionCase{"number_already_a_name",
                      {{"a.mid", true}, {"sub/a.mid", true}, {"a (2).kar", true}},
                      {"a.mp3", "a (3).mp3", "a (2).mp3"}},
        CollisionCase{"unchecked_rows_claim_nothing", {{"b.mid", false}, {"sub/b.mid", true}}, {"b.mp3"}},
        CollisionCase{"names_differing_in_case_only_are_distinct", {{"c.mid", true}, {"C.mid", true}},
                      {"c.mp3", "C.mp3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchTest, AFrontEndCallThatThrowsEndsOnlyItsRow) {
    // Two rows writing one file, two workers: the second must not wait for the first forever.
    class ThrowingHost : public test::RecordingHost {
    public:
        bool askOverwrite(const std::string& path) override {
            if (!thrown.exchange(true)) throw std::runtime_error("dialog failed");
            return RecordingHost::askOverwrite(path);
        }
        std::atomic<bool> thrown{false};
    } throwing;
    test::WriteFileBytes(out("a.mp3"), "old");
    std::vector<BatchRow> rows = rowsOf({{"a.mid", true}, {"sub/a.mid", true}});
    ScriptedBatch batch(cfg, throwing, rows, 2, "", cancel);
    batch.SetWorkers(2);
    batch.Execute();
    EXPECT_EQ(throwing.with("exception "), std::vector<std::string>{"exception 0 dialog failed"});
    EXPECT_EQ(batch.ExceptionCount(), 1);
    EXPECT_EQ(batch.Status(0), StatusProcessing);
    EXPECT_EQ(batch.Status(1), StatusDone);
    EXPECT_EQ(throwing.calls.back(), "attention");
}

TEST_F(BatchTest, UnreadableSourcesFailThroughTheRealPipeline) {
    test::WriteFileBytes(in("garbage.mid"), "this is not MIDI");
    std::vector<BatchRow> rows = rowsOf({{"garbage.mid", true}, {"missing.mid", true}});
    deco batch(cfg, host, rows, 2, "", cancel);
    batch.Execute();
    EXPECT_EQ(batch.FailedCount(), 2);
    EXPECT_EQ(batch.ExceptionCount(), 0);
    EXPECT_EQ(batch.Status(0), StatusFailed);
    EXPECT_EQ(batch.Status(1), StatusFailed);
    EXPECT_EQ(host.with("log ").size(), 2u);
    EXPECT_FALSE(fs::exists(out("garbage.mp3")));
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
}

}  // namespace
}  // namespace quavrel
