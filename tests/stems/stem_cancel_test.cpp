// SPDX-License-Identifier: GPL-3.0-or-later
// A stem set is complete or absent: a cancel in the middle of a file leaves no stem folder
// (and no temporary) and keeps an earlier complete set as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

class CancelingHost : public BatchHost {
public:
    void postProgress(int filePercent, int) override {
        if (onProgress) onProgress(filePercent);
    }
    void showMessage(const std::string&, const std::string&) override {}
    std::function<void(int)> onProgress;
};

class StemCancel : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
        InitAudio(dir.file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
        test::WriteFileBytes(dir.file("song.mid"), FourChannelPiece());
        cfg.codec = fmtFLAC;
        cfg.stems = 2;
        cfg.labels = true;
        job.outputPath = dir.file("song.flac");
    }
    void TearDown() override { FreeAudio(); }

    void render(bool cancelHalfWay) {
        cancel = false;
        host.onProgress = [&](int percent) {
            if (cancelHalfWay && percent >= 40) cancel = true;
        };
        RenderContext ctx{cfg, host, cancel, buffer};
        RenderFile(job, ctx, dir.file("song.mid"), 1);
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir;
    TConfig cfg;
    CancelingHost host;
    std::atomic<bool> cancel{false};
    std::vector<std::uint8_t> buffer;
    RenderJob job;
};

TEST_F(StemCancel, ACancelLeavesNoFolderAndKeepsAnEarlierSet) {
    render(true);
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_EQ(entries(), (std::vector<std::string>{"song.mid", "test.sf2"}));

    render(false);
    ASSERT_EQ(job.status, StatusDone) << job.error;
    EXPECT_EQ(job.manifest, dir.file("song.stems/manifest.json"));
    const std::string manifest = test::ReadFileBytes(job.manifest);
    const std::string drums = test::ReadFileBytes(dir.file("song.stems/04 Drums - Standard Kit.flac"));
    ASSERT_FALSE(drums.empty());

    render(true);
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_EQ(entries(), (std::vector<std::string>{"song.flac", "song.mid", "song.stems", "test.sf2"}));
    EXPECT_EQ(test::ReadFileBytes(dir.file("song.stems/manifest.json")), manifest);
    EXPECT_EQ(test::ReadFileBytes(dir.file("song.stems/04 Drums - Standard Kit.flac")), drums);
    EXPECT_TRUE(fs::exists(dir.file("song.stems/notes.csv")));
}

TEST_F(StemCancel, ASecondRenderReplacesTheSetAsAWhole) {
    render(false);
    ASSERT_EQ(job.status, StatusDone) << job.error;
    test::WriteFileBytes(dir.file("song.stems/stray.txt"), "left by hand");
    render(false);
    ASSERT_EQ(job.status, StatusDone) << job.error;
    EXPECT_FALSE(fs::exists(dir.file("song.stems/stray.txt")));
    EXPECT_TRUE(fs::exists(dir.file("song.stems/manifest.json")));
    EXPECT_EQ(entries(), (std::vector<std::string>{"song.flac", "song.mid", "song.stems", "test.sf2"}));
}

}  // namespace
}  // namespace quavrel::stems_test
