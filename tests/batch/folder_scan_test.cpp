// SPDX-License-Identifier: GPL-3.0-or-later
// The folder scan: what it finds, in which order, and how it stops.
#include "engine/folder_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "support/recording_sink.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

namespace fs = std::filesystem;

using test::RecordingSink;

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path().string();
        for (const char* f : {"a.mid", ".hidden.kar", "notes.txt", "UPPER.MIDI", "sub/b.rmi", "sub/deeper/c.rmid",
                              "other/d.mid"})
            touch(f);
        fs::create_directory(dir.file("folder.mid"));  // a folder named like a MIDI file
        touch("folder.mid/inside.mid");
    }
    void touch(const std::string& rel) {
        fs::create_directories(fs::path(dir.file(rel)).parent_path());
        test::WriteFileBytes(dir.file(rel), "x");
    }
    std::vector<std::string> scan(bool recurse, const std::string& folder = "") {
        std::vector<std::string> found;
        ScanFolder(folder.empty() ? root : folder, recurse, cancel,
                   [&](const std::string& p) { found.push_back(p); }, &sink);
        return found;
    }
    std::vector<std::string> rel(std::vector<std::string> paths) {
        for (auto& p : paths) p = p.substr(root.size() + 1);
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    test::TempDir dir;
    std::string root;
    std::atomic<bool> cancel{false};
    RecordingSink sink;
};

TEST_F(FolderScanTest, WithoutRecursionOnlyTheFolderOwnFilesHiddenIncluded) {
    EXPECT_EQ(rel(scan(false)), (std::vector<std::string>{".hidden.kar", "UPPER.MIDI", "a.mid"}));
}

TEST_F(FolderScanTest, WithRecursionTheWholeTreeAndMidiNamedFoldersAreFolders) {
    EXPECT_EQ(rel(scan(true)), (std::vector<std::string>{".hidden.kar", "UPPER.MIDI", "a.mid", "folder.mid/inside.mid",
                                                         "other/d.mid", "sub/b.rmi", "sub/deeper/c.rmid"}));
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(FolderScanTest, NaturalOrderByNameEachSubfolderAtItsPlace) {
    // Numbers by value and letters without case, whatever order the disk keeps them in.
    for (const char* f : {"10.mid", "2.mid", "b10.mid", "B9.mid", "sub/10.kar", "sub/1.kar"}) touch(f);
    EXPECT_EQ(scan(true), (std::vector<std::string>{
                              root + "/.hidden.kar", root + "/2.mid", root + "/10.mid", root + "/a.mid",
                              root + "/B9.mid", root + "/b10.mid", root + "/folder.mid/inside.mid",
                              root + "/other/d.mid", root + "/sub/1.kar", root + "/sub/10.kar", root + "/sub/b.rmi",
                              root + "/sub/deeper/c.rmid", root + "/UPPER.MIDI"}));
}

TEST_F(FolderScanTest, TrailingSlashIsNotDoubled) {
    for (const auto& p : scan(false, root + "/")) EXPECT_EQ(p.find("//"), std::string::npos) << p;
}

TEST_F(FolderScanTest, CancelStopsEveryLevelAndKeepsWhatWasFound) {
    for (int i = 0; i < 20; ++i) touch("sub/deeper/many" + std::to_string(i) + ".mid");
    std::vector<std::string> found;
    ScanFolder(root, true, cancel,
               [&](const std::string& p) {
                   found.push_back(p);
                   if (found.size() == 3) cancel = true;
               },
               &sink);
    EXPECT_EQ(found.size(), 3u);
}

TEST_F(FolderScanTest, LinkLoopsEndAndLinkedFoldersAreScannedOnce) {
    fs::create_directory_symlink(root, dir.file("sub/back-to-root"));
    fs::create_directory_symlink(dir.file("sub"), dir.file("other/to-sub"));
    const auto found = rel(scan(true));
    EXPECT_EQ(found.size(), 7u) << ::testing::PrintToString(found);
    EXPECT_EQ(std::count(found.begin(), found.end(), "sub/b.rmi") + std::count(found.begin(), found.end(), "other/to-sub/b.rmi"),
              1);
}

TEST_F(FolderScanTest, MissingFolderFindsNothingSilently) {
    EXPECT_TRUE(scan(true, dir.file("nope")).empty());
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(FolderScanTest, AFileThatCannotBeAddedIsReportedAndTheScanGoesOn) {
    std::vector<std::string> added;
    ScanFolder(root, false, cancel,
               [&](const std::string& p) {
                   if (p.ends_with("a.mid")) throw std::runtime_error("no");
                   added.push_back(p);
               },
               &sink);
    EXPECT_EQ(added.size(), 2u);
    EXPECT_EQ(sink.lines(), std::vector<std::string>{"Error!|Could not add file: " + root + "/a.mid"});
}

TEST_F(FolderScanTest, PendingFoldersInOrderAndTwice) {
    std::vector<std::string> found;
    ScanPendingFolders({dir.file("other"), dir.file("sub/deeper"), dir.file("other")}, false, cancel,
                       [&](const std::string& p) { found.push_back(p); }, &sink);
    EXPECT_EQ(found, (std::vector<std::string>{dir.file("other/d.mid"), dir.file("sub/deeper/c.rmid"),
                                               dir.file("other/d.mid")}));
}

}  // namespace
}  // namespace quavrel
