// SPDX-License-Identifier: GPL-3.0-or-later
// A track folder is complete or absent: a cancel in the middle of a piece leaves no folder,
// no mix and no temporary, and keeps an earlier complete folder as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

#include "engine/audio_engine.h"
#include "engine/batch_host.h"
#include "engine/render_file.h"
#include "stems/stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::datasets_test {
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

class TrackCancel : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
        InitAudio(dir.file("test.sf2"));
        ASSERT_TRUE(SoundFontLoaded());
        test::WriteFileBytes(dir.file("song.mid"), stems_test::FourChannelPiece());
        cfg.codec = fmtFLAC;
        cfg.stems = 2;
        cfg.layout = 1;
        job.outputPath = dir.file("song/mix.flac");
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

TEST_F(TrackCancel, ACancelLeavesNoFolderAndKeepsAnEarlierOne) {
    render(true);
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_EQ(entries(), (std::vector<std::string>{"song.mid", "test.sf2"}));

    render(false);
    ASSERT_EQ(job.status, StatusDone) << job.error;
    EXPECT_EQ(job.outputFile, dir.file("song/mix.flac"));
    EXPECT_EQ(job.manifest, dir.file("song/manifest.json"));
    const std::string mix = test::ReadFileBytes(dir.file("song/mix.flac"));
    const std::string metadata = test::ReadFileBytes(dir.file("song/metadata.yaml"));
    ASSERT_FALSE(mix.empty());

    render(true);
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_EQ(entries(), (std::vector<std::string>{"song", "song.mid", "test.sf2"}));
    EXPECT_EQ(test::ReadFileBytes(dir.file("song/mix.flac")), mix);
    EXPECT_EQ(test::ReadFileBytes(dir.file("song/metadata.yaml")), metadata);
    EXPECT_TRUE(fs::exists(dir.file("song/stems/S03.flac")));
}

}  // namespace
}  // namespace quavrel::datasets_test
