// SPDX-License-Identifier: GPL-3.0-or-later
// The stem folder as a whole: a set that cannot be written fails the file and keeps its
// mix from being published (an earlier good mix and set stay as they were), and the hidden
// folders a killed run leaves are removed by the next run that writes the same set.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "stem_fixtures.h"
#include "support/background_program.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

class StemFolder : public ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    }
    std::vector<std::string> args(const std::string& stems, const std::string& report) const {
        return {"--format", "flac", "--stems", stems, "--report", report, dir.file("piece.mid")};
    }
    int convertWith(const std::string& stems, const std::string& report, std::string* log) {
        return convert(args(stems, report), log);
    }
    std::vector<std::string> hidden() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.file("out")))
            if (e.path().filename().string().rfind(".quavrel", 0) == 0) names.push_back(e.path().filename().string());
        return names;
    }
};

struct BlockCase {
    const char* name;
    std::function<void(const std::string& folder, const std::string& elsewhere)> block;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class StemFolderBlocked : public StemFolder, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(StemFolderBlocked, FailsTheFileAndKeepsTheEarlierMix) {
    // An earlier good mix, made without stems.
    std::string log;
    ASSERT_EQ(convertWith("off", dir.file("first.jsonl"), &log), 0) << log;
    const std::string mix = dir.file("out/piece.flac");
    const std::string earlier = test::ReadFileBytes(mix);
    fs::create_directories(dir.file("elsewhere"));
    GetParam().block(dir.file("out/piece.stems"), dir.file("elsewhere"));

    const std::string report = dir.file("report.jsonl");
    EXPECT_NE(convertWith("channel", report, &log), 0) << log;
    const std::string rows = test::ReadFileBytes(report);
    EXPECT_NE(rows.find("\"status\":\"Failed!\""), std::string::npos) << rows;
    EXPECT_NE(rows.find("exists and is not a folder"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("\"status\":\"Done!\""), std::string::npos) << rows;
    EXPECT_EQ(test::ReadFileBytes(mix), earlier) << "the mix was published without its stems";
    std::string probe;  // and it still decodes
    EXPECT_EQ(test::RunProgram({"flac", "-t", "-s", mix}, &probe, true), 0) << probe;
    EXPECT_TRUE(hidden().empty());
    EXPECT_TRUE(fs::is_empty(dir.file("elsewhere"))) << "a link was followed";
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, StemFolderBlocked,
    ::testing::Values(
        BlockCase{"file", [](const std::string& folder, const std::string&) { test::WriteFileBytes(folder, "not a folder"); }},
        BlockCase{"link_to_a_folder",
                  [](const std::string& folder, const std::string& elsewhere) { fs::create_directory_symlink(elsewhere, folder); }},
        BlockCase{"dangling_link",
                  [](const std::string& folder, const std::string& elsewhere) { fs::create_symlink(elsewhere + "/none", folder); }}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// One format of the mix cannot be written (a folder has its name): the file is one unit with
// its stems, so neither its other format nor its set is published.
TEST_F(StemFolder, AFormatThatFailsKeepsTheOtherFormatAndTheSetBack) {
    fs::create_directories(dir.file("out/piece.opus"));
    const std::string report = dir.file("report.jsonl");
    std::string log;
    EXPECT_NE(convert({"--format", "flac,opus", "--stems", "channel", "--report", report, dir.file("piece.mid")}, &log), 0)
        << log;
    EXPECT_FALSE(fs::exists(dir.file("out/piece.flac")));
    EXPECT_FALSE(fs::exists(dir.file("out/piece.stems")));
    const std::string rows = test::ReadFileBytes(report);
    EXPECT_NE(rows.find("Not written: another output of the file failed"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("\"status\":\"Done!\""), std::string::npos) << rows;
    EXPECT_TRUE(hidden().empty());
}

// A pid that no process has: a child that has ended and been reaped.
pid_t GonePid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(StemFolder, RemovesTheHiddenFoldersOfRunsThatAreGoneAndOnlyThose) {
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getpid());
    const std::vector<std::string> stale = {".quavrel-" + gone + "-0-piece.stems", ".quavrel-" + gone + "-7-piece.stems"};
    const std::vector<std::string> kept = {".quavrel-" + alive + "-0-piece.stems",   // a run still going
                                           ".quavrel-" + gone + "-0-other.stems",    // another set
                                           ".quavrel-" + gone + "-x-piece.stems"};   // not one of ours
    for (const auto& names : {stale, kept})
        for (const auto& name : names) {
            fs::create_directories(dir.file("out/" + name));
            test::WriteFileBytes(dir.file("out/" + name + "/01 Melody.flac"), "partial");
        }
    std::string log;
    ASSERT_EQ(convertWith("channel", dir.file("report.jsonl"), &log), 0) << log;
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir.file("out/" + name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir.file("out/" + name + "/01 Melody.flac"))) << name;
}

// The real thing: a run killed while it builds its set leaves its hidden folder, and the
// next run removes it.
TEST_F(StemFolder, AKilledRunsFolderIsRemovedByTheNextRun) {
    // Five minutes of notes: the run is still rendering when it is killed.
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0);
    for (int i = 0; i < 300; ++i) t.noteOn(0, 0, 60 + i % 12).noteOff(960, 0, 60 + i % 12);
    test::WriteFileBytes(dir.file("piece.mid"), test::MakeMidiFile(0, 480, {t}));
    {
        std::vector<std::string> argv = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"), "-q"};
        const std::vector<std::string> more = args("channel", dir.file("killed.jsonl"));
        argv.insert(argv.end(), more.begin(), more.end());
        test::BackgroundProgram run(argv, dir.file("killed.log"));
        ASSERT_TRUE(test::BackgroundProgram::WaitFor([&] {
            for (const auto& name : hidden())
                if (name.size() > 12 && name.substr(name.size() - 12) == "-piece.stems") return true;
            return false;
        })) << test::ReadFileBytes(dir.file("killed.log"));
        run.signal(SIGKILL);
        EXPECT_EQ(run.exitCode(), -1);
    }
    ASSERT_FALSE(hidden().empty());
    // A short piece this time: the same set, written to the end.
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    std::string log;
    ASSERT_EQ(convertWith("channel", dir.file("report.jsonl"), &log), 0) << log;
    EXPECT_TRUE(hidden().empty()) << hidden().front();
    EXPECT_TRUE(fs::exists(dir.file("out/piece.stems/manifest.json")));
}

}  // namespace
}  // namespace quavrel::stems_test
