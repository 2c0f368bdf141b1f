// SPDX-License-Identifier: GPL-3.0-or-later
// Arguments and dropped paths: files, folders, the unattended switch.
#include "engine/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quavrel {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(dir.file("songs"));
        std::filesystem::create_directory(dir.file("folder.mid"));
    }
    test::TempDir dir;
};

TEST_F(CommandLineTest, FilesAddedFoldersPendingOthersIgnoredInOrder) {
    const std::string songs = dir.file("songs"), named = dir.file("folder.mid");
    const CommandLine cl = ParseCommandLine({"b.mid", songs, "readme.txt", named, "/missing/a.KAR", "/AUTOMATE"});
    EXPECT_FALSE(cl.automated);  // only as the first argument
    EXPECT_EQ(cl.files, (std::vector<std::string>{"b.mid", "/missing/a.KAR"}));
    EXPECT_EQ(cl.folders, (std::vector<std::string>{songs, named}));
    EXPECT_EQ(cl.ignored, (std::vector<std::string>{"readme.txt", "/AUTOMATE"}));
}

TEST_F(CommandLineTest, AutomateAsFirstArgumentInAnyCase) {
    for (const char* sw : {"/AUTOMATE", "/automate", "/AutoMate"}) {
        const CommandLine cl = ParseCommandLine({sw, "x.mid"});
        EXPECT_TRUE(cl.automated) << sw;
        EXPECT_EQ(cl.files, std::vector<std::string>{"x.mid"});
        EXPECT_TRUE(cl.ignored.empty());
    }
    EXPECT_FALSE(ParseCommandLine({"-AUTOMATE"}).automated);
    EXPECT_FALSE(ParseCommandLine({}).automated);
}

TEST_F(CommandLineTest, DroppedPathsFollowTheSameRules) {
    const IncomingPaths in = SortIncomingPaths({"1.mid", "2.mid", "3.rmi", dir.file("songs")});
    EXPECT_EQ(in.files.size(), 3u);
    EXPECT_EQ(in.folders, std::vector<std::string>{dir.file("songs")});
}

}  // namespace
}  // namespace quavrel
