// SPDX-License-Identifier: GPL-3.0-or-later
// One MIDI file through the pipeline into a writer: statuses, progress, cancel, failures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"
#include "writers/wma_formats.h"

namespace quavrel {
namespace {

using test::TempDir;

class RecordingHost : public BatchHost {
public:
    void postProgress(int filePercent, int overallPercent) override {
        posts.emplace_back(filePercent, overallPercent);
        if (onProgress) onProgress(filePercent);
    }
    void showMessage(const std::string& caption, const std::string& text) override {
        messages.push_back(caption + ": " + text);
    }
    std::vector<std::pair<int, int>> posts;
    std::vector<std::string> messages;
    std::function<void(int)> onProgress;
};

// Three seconds of music at 120 bpm: one note per beat.
std::string ThreeSecondPiece() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0);
    for (int beat = 0; beat < 6; ++beat) t.noteOn(0, 0, 60 + beat).noteOff(480, 0, 60 + beat);
    return test::MakeMidiFile(0, 480, {t});
}

class RenderFileTest : public ::testing::Test {
public:
    void SetUp() override {
        test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
        InitAudio(dir.file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
        test::WriteFileBytes(dir.file("song.mid"), ThreeSecondPiece());
        cfg.codec = fmtWAV;
        job.outputPath = dir.file("song.wav");
    }
    void TearDown() override { FreeAudio(); }

    void Render(const std::string& source, int ordinal = 1) {
        RenderContext ctx{cfg, host, cancel, buffer};
        RenderFile(job, ctx, source, ordinal);
    }

    TempDir dir;
    TConfig cfg;
    RecordingHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer;
    RenderJob job;
};

TEST_F(RenderFileTest, ConvertsAndReportsProgress) {
    Render(dir.file("song.mid"));
    EXPECT_EQ(job.status, StatusDone);
    EXPECT_EQ(job.failedCount, 0);
    EXPECT_EQ(job.outputFile, dir.file("song.wav"));
    ASSERT_TRUE(std::filesystem::exists(job.outputFile));

    // Posted only when the whole percentage grows, then (0, overall) at the end.
    ASSERT_GE(host.posts.size(), 2u);
    EXPECT_LE(host.posts.size(), 101u);
    for (std::size_t i = 1; i + 1 < host.posts.size(); ++i)
        EXPECT_GT(host.posts[i].first, host.posts[i - 1].first);
    EXPECT_EQ(host.posts.back(), std::make_pair(0, 100));
    EXPECT_EQ(host.posts[host.posts.size() - 2].first, 100);

    std::string probe;
    ASSERT_EQ(test::RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                "stream=sample_rate,channels,sample_fmt:format=duration", "-of",
                                "default=noprint_wrappers=1", job.outputFile},
                               &probe),
              0);
    EXPECT_NE(probe.find("sample_rate=44100"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=2"), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_fmt=s16"), std::string::npos) << probe;
    EXPECT_NE(probe.find("duration=3.000000"), std::string::npos) << probe;
}

TEST_F(RenderFileTest, OverallPercentageCountsEarlierFiles) {
    job.share = 100.0 / 3;
    Render(dir.file("song.mid"), 2);
    // The second of three files at 50 % is half-way through the batch.
    ASSERT_GE(host.posts.size(), 2u);
    for (std::size_t i = 0; i + 1 < host.posts.size(); ++i) {
        const auto [file, overall] = host.posts[i];
        EXPECT_EQ(overall, static_cast<int>(std::nearbyint((1 + file / 100.0) * (100.0 / 3)))) << file;
        if (file == 50) {
            EXPECT_EQ(overall, 50);
        }
    }
    EXPECT_NEAR(job.overall, 200.0 / 3, 1e-9);
    EXPECT_EQ(host.posts.back(), std::make_pair(0, 67));
}

// Opus opens at 48000 Hz, WAV and FLAC at 44100 Hz: two renderings of one file, whose
// progress runs once from 0 to 100 over both.
TEST_F(RenderFileTest, SeveralFormatsCountTheFileOnceOverTheirRenderings) {
    for (const auto& [codec, name] : {std::pair{fmtOpus, "song.opus"}, std::pair{fmtFLAC, "song.flac"}}) {
        ExtraOutput extra;
        extra.codec = codec;
        extra.outputPath = dir.file(name);
        job.extras.push_back(extra);
    }
    Render(dir.file("song.mid"));
    EXPECT_EQ(job.status, StatusDone) << job.error;
    EXPECT_EQ(job.failedCount, 0);
    for (const ExtraOutput& extra : job.extras) {
        EXPECT_EQ(extra.status, StatusDone) << extra.error;
        EXPECT_EQ(extra.outputFile, extra.outputPath);
        EXPECT_TRUE(extra.loudness.measured);
        EXPECT_TRUE(std::filesystem::exists(extra.outputFile));
    }
    ASSERT_GE(host.posts.size(), 3u);
    for (std::size_t i = 1; i + 1 < host.posts.size(); ++i)
        EXPECT_GT(host.posts[i].first, host.posts[i - 1].first) << i;
    EXPECT_EQ(host.posts[host.posts.size() - 2].first, 100);
    EXPECT_EQ(host.posts.back(), std::make_pair(0, 100));
}

TEST_F(RenderFileTest, CancelInTheFirstBlockCreatesThenDeletesTheFile) {
    cancel = true;
    // The file being written is a hidden temporary beside the output, never the output.
    bool temporaryBeforeFinish = false, outputBeforeFinish = true;
    host.onProgress = [&](int) {
        outputBeforeFinish = std::filesystem::exists(dir.file("song.wav"));
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(".quavrel-", 0) == 0) temporaryBeforeFinish = true;
    };
    Render(dir.file("song.mid"));
    EXPECT_TRUE(temporaryBeforeFinish);
    EXPECT_FALSE(outputBeforeFinish);
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_EQ(job.failedCount, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("song.wav")));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string().rfind(".quavrel-", 0), 0u) << e.path();
}

TEST_F(RenderFileTest, FailuresBeforeTheWriterCreateNothing) {
    struct Case {
        const char* name;
        std::function<void(RenderFileTest&)> setup;
        std::string source;
    };
    const Case cases[] = {
        {"not_midi", [](RenderFileTest& t) { test::WriteFileBytes(t.dir.file("text.mid"), "hello, world\n"); },
         "text.mid"},
        {"missing", [](RenderFileTest&) {}, "missing.mid"},
        {"empty_wma_table", [](RenderFileTest& t) { t.cfg.codec = fmtWMA; t.cfg.wmaformat = 0; }, "song.mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg = TConfig{};
        cfg.codec = fmtWAV;
        job = RenderJob{};
        job.outputPath = dir.file("out.wav");
        c.setup(*this);
        Render(dir.file(c.source));
        EXPECT_EQ(job.status, StatusFailed);
        EXPECT_EQ(job.failedCount, 1);
        EXPECT_FALSE(job.error.empty());
        EXPECT_TRUE(job.outputFile.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.wma")));
    }
}

TEST_F(RenderFileTest, WriterThatCannotCreateItsFileRaises) {
    job.outputPath = dir.file("no-such-folder/song.wav");
    EXPECT_THROW(Render(dir.file("song.mid")), std::exception);
    EXPECT_FALSE(std::filesystem::exists(dir.file("no-such-folder")));
}

TEST_F(RenderFileTest, CancelTakesPrecedenceOverFailure) {
    cancel = true;
    test::WriteFileBytes(dir.file("text.mid"), "not midi");
    Render(dir.file("text.mid"));
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_EQ(job.failedCount, 0);
}

}  // namespace
}  // namespace quavrel
