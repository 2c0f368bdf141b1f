// SPDX-License-Identifier: GPL-3.0-or-later
// Where outputs go: the common base, the three rules and the extension.
#include "engine/output_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace quavrel {
namespace {

TEST(PathPrefix, StopsAfterTheNthSeparatorOrDropsTheLastCharacter) {
    struct Case {
        const char* path;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/MIDI/Rock/a.mid", 1, "/"},
        {"/d/MIDI/Rock/a.mid", 2, "/d/"},
        {"/d/MIDI/Rock/a.mid", 4, "/d/MIDI/Rock/"},
        {"/d/MIDI/Rock/a.mid", 5, "/d/MIDI/Rock/a.mi"},  // fewer separators than n
        {"/d/MIDI/", 3, "/d/MIDI"},                       // the last character never counts
        {"a.mid", 1, "a.mi"},
        {"", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PathPrefix(c.path, c.n), c.expected) << c.path << " " << c.n;
}

TEST(GetBasePath, IsTheLongestSharedFolderOverAllRows) {
    struct Case {
        std::vector<std::string> rows;
        const char* expected;
    };
    const Case cases[] = {
        {{"/d/MIDI/Rock/a.mid", "/d/MIDI/Pop/Old/b.kar"}, "/d/MIDI/"},
        {{"/d/MIDI/Rock/a.mid"}, "/d/MIDI/Rock/"},                            // one row: its folder
        {{"/c/MIDI/A/x.mid", "/c/MIDI/B/y.mid", "/c/Other/z.mid"}, "/c/"},    // an unchecked row counts too
        {{"/d/Midi/x.mid", "/d/MIDI/y.mid"}, "/d/"},                          // compared with case
        {{"/d/MIDI/x.mid", "/e/y.mid"}, "/"},                                 // the root is shared on POSIX
        {{"/d/MIDI/x.mid", "/d/MIDI/x.midi"}, "/d/MIDI/"},
        {{"a.mid", "b.mid"}, ""},                                             // no folder at all
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(getbasepath(c.rows), c.expected) << ::testing::PrintToString(c.rows);
}

struct RuleCase {
    const char* name;
    bool samefolder;
    bool keepfolder;
    const char* output;
    const char* base;
    int codec;
    const char* source;
    const char* path;
    const char* folder;
};

class OutputRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(OutputRule, GivesPathAndFolder) {
    const RuleCase& c = GetParam();
    TConfig cfg;
    cfg.samefolder = c.samefolder;
    cfg.keepfolder = c.keepfolder;
    cfg.output = c.output;
    cfg.codec = c.codec;
    const OutputTarget t = OutputPathFor(cfg, c.base, c.source);
    EXPECT_EQ(t.path, c.path);
    EXPECT_EQ(t.folder, c.folder);
}

// The example table with D:\MIDI\ as /d/MIDI/ and E:\Out as /e/Out, and the edge cases.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputRule,
    ::testing::Values(
        RuleCase{"PlainA", false, false, "/e/Out", "", fmtMP3, "/d/MIDI/Rock/a.mid", "/e/Out/a.mp3", "/e/Out"},
        RuleCase{"PlainB", false, false, "/e/Out", "", fmtMP3, "/d/MIDI/Pop/Old/b.kar", "/e/Out/b.mp3", "/e/Out"},
        RuleCase{"KeepA", false, true, "/e/Out", "/d/MIDI/", fmtMP3, "/d/MIDI/Rock/a.mid", "/e/Out/Rock/a.mp3",
                 "/e/Out/Rock/"},
        RuleCase{"KeepB", false, true, "/e/Out/", "/d/MIDI/", fmtMP3, "/d/MIDI/Pop/Old/b.kar",
                 "/e/Out/Pop/Old/b.mp3", "/e/Out/Pop/Old/"},
        RuleCase{"SameA", true, false, "/e/Out", "", fmtMP3, "/d/MIDI/Rock/a.mid", "/d/MIDI/Rock/a.mp3",
                 "/d/MIDI/Rock/"},
        RuleCase{"SameB", true, false, "/e/Out", "", fmtMP3, "/d/MIDI/Pop/Old/b.kar", "/d/MIDI/Pop/Old/b.mp3",
                 "/d/MIDI/Pop/Old/"},
        // One row: its own folder is the base, so the file lands directly in `output`.
        RuleCase{"KeepSingleRow", false, true, "/e/Out", "/d/MIDI/Rock/", fmtWAV, "/d/MIDI/Rock/a.mid",
                 "/e/Out/a.wav", "/e/Out/"},
        // No base: the plain rule.
        RuleCase{"KeepNoBase", false, true, "/e/Out", "", fmtOGG, "/d/MIDI/Rock/a.mid", "/e/Out/a.ogg", "/e/Out"},
        // The base is replaced without regard to case.
        RuleCase{"KeepCase", false, true, "/e/Out", "/d/midi/", fmtFLAC, "/d/MIDI/x/a.mid", "/e/Out/x/a.flac",
                 "/e/Out/x/"},
        // A root base recreates the whole tree below `output`.
        RuleCase{"KeepRoot", false, true, "/e/Out", "/", fmtAPE, "/d/MIDI/a.mid", "/e/Out/d/MIDI/a.ape",
                 "/e/Out/d/MIDI/"},
        RuleCase{"DriveRoot", false, false, "/e/", "", fmtMP3, "/d/MIDI/a.mid", "/e/a.mp3", "/e/"},
        RuleCase{"NoExtension", false, false, "/e/Out", "", fmtAMR, "/d/MIDI/song", "/e/Out/song.amr", "/e/Out"},
        RuleCase{"DotInFolder", true, false, "/e/Out", "", fmtWMA, "/d/v1.2/song", "/d/v1.2/song.wma", "/d/v1.2/"},
        RuleCase{"LastDotOnly", false, false, "/e/Out", "", fmtWAV, "/d/a.b.mid", "/e/Out/a.b.wav", "/e/Out"},
        RuleCase{"ClampedCodec", false, false, "/e/Out", "", 42, "/d/a.mid", "/e/Out/a.m4a", "/e/Out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OutputRule, TrackFolderStaysInsideTheOutputFolder) {
    struct Case {
        const char* name;
        const char* source;
        const char* path;
    };
    const Case cases[] = {
        {"Plain", "/d/a.mid", "/e/Out/a/mix.wav"},
        {"StemIsADot", "/d/..mid", "/e/Out/..mid/mix.wav"},
        {"StemIsTwoDots", "/d/...mid", "/e/Out/...mid/mix.wav"},
        {"DotsBeforeAName", "/d/..a.mid", "/e/Out/..a/mix.wav"},
    };
    TConfig cfg;
    cfg.output = "/e/Out";
    cfg.codec = fmtWAV;
    cfg.layout = 1;
    cfg.stems = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutputPathFor(cfg, "", c.source).path, c.path);
    }
}

TEST(OutputTables, FollowTheFormatIndex) {
    EXPECT_EQ(OutputExtensionOf(fmtMP3), "mp3");
    EXPECT_EQ(OutputExtensionOf(fmtAPE), "ape");
    EXPECT_EQ(OutputExtensionOf(-3), "mp3");
    EXPECT_EQ(OutputFilterOf(fmtFLAC), "FLAC files (*.flac)|*.flac");
    EXPECT_EQ(OutputFilterOf(fmtAPE), "Monkey Audio files (*.ape)|*.ape");
}

TEST(CreateOutputFolder, MakesMissingParentsAndIgnoresFailures) {
    test::TempDir dir;
    const std::string deep = dir.file("a/b/c/");
    CreateOutputFolder(deep);
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    test::WriteFileBytes(dir.file("file"), "x");
    CreateOutputFolder(dir.file("file/sub/"));  // a file in the way: nothing made, nothing thrown
    EXPECT_FALSE(std::filesystem::exists(dir.file("file/sub")));
}

}  // namespace
}  // namespace quavrel
