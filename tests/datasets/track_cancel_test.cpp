// SPDX-License-Identifier: GPL-3.0-or-later
// A track folder is complete or absent: a cancel in the middle of a piece leaves no folder,
// no mix and no temporary, and keeps an earlier complete folder as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "stems/cancel_fixture.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;

class TrackCancel : public stems_test::HalfWayCancel {
protected:
    void SetUp() override {
        HalfWayCancel::SetUp();
        cfg.layout = 1;
        job.outputPath = dir.file("song/mix.flac");
    }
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
