// SPDX-License-Identifier: GPL-3.0-or-later
// A stem set is complete or absent: a cancel in the middle of a file leaves no stem folder
// (and no temporary) and keeps an earlier complete set as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "stems/cancel_fixture.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

class StemCancel : public HalfWayCancel {
protected:
    void SetUp() override {
        HalfWayCancel::SetUp();
        cfg.labels = true;
        job.outputPath = dir.file("song.flac");
    }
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
