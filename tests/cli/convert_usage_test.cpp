// The converter's exit codes for everything decided before rendering starts.
#include "cli/convert_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/temp_dir.h"

namespace quavrel::cli {
namespace {

class ConvertUsage : public ::testing::Test {
protected:
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return RunConvert(args, out, err);
    }
    void SetUp() override {
        test::WriteFileBytes(dir.file("song.mid"), "MThd");
        test::WriteFileBytes(dir.file("font.sf2"), "RIFF");
        std::filesystem::create_directory(dir.file("out"));
        std::filesystem::create_directory(dir.file("empty"));
        test::WriteFileBytes(dir.file("empty/readme.txt"), "no MIDI here");
    }
    test::TempDir dir;
    std::ostringstream out, err;
};

TEST_F(ConvertUsage, HelpAndVersion) {
    EXPECT_EQ(run({"--help"}), ExitOk);
    EXPECT_NE(out.str().find("Usage: quavrel-convert"), std::string::npos);
    EXPECT_EQ(run({"--version"}), ExitOk);
    EXPECT_EQ(out.str(), std::string("quavrel-convert ") + QUAVREL_VERSION + "\n");
}

TEST_F(ConvertUsage, BadCommandLinesAreUsageErrors) {
    EXPECT_EQ(run({}), ExitUsage);
    EXPECT_NE(err.str().find("no input files or folders given"), std::string::npos);
    EXPECT_EQ(run({"--format", "aiff", dir.file("song.mid")}), ExitUsage);
    EXPECT_NE(err.str().find("--help"), std::string::npos);
}

TEST_F(ConvertUsage, NothingToConvert) {
    EXPECT_EQ(run({dir.file("empty/readme.txt"), dir.file("empty"), "-o", dir.file("out")}), ExitNothingToDo);
    EXPECT_NE(err.str().find("ignoring " + dir.file("empty/readme.txt")), std::string::npos);
    EXPECT_NE(err.str().find("nothing to convert"), std::string::npos);
}

TEST_F(ConvertUsage, ConvertChecksRefuseWithTheirTexts) {
    EXPECT_EQ(run({dir.file("song.mid"), "--soundfont", dir.file("none.sf2"), "-o", dir.file("out")}), ExitUsage);
    EXPECT_NE(err.str().find("Selected SoundFont does not exists! Please check the path to SoundFont."),
              std::string::npos);
    EXPECT_EQ(run({dir.file("song.mid"), "--soundfont", dir.file("font.sf2"), "-o", dir.file("gone")}), ExitUsage);
    EXPECT_NE(err.str().find("Output folder does not exists! Please select another folder."), std::string::npos);
    EXPECT_EQ(run({dir.file("song.mid"), "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"), "--report",
                   dir.file("no/such/folder/r.jsonl")}),
              ExitUsage);
    EXPECT_NE(err.str().find("cannot write the report"), std::string::npos);
}

TEST_F(ConvertUsage, AnEmptyShareOfANonEmptyCollectionIsNoError) {
    EXPECT_EQ(run({dir.file("song.mid"), "--shard", "2/2", "--soundfont", dir.file("font.sf2"), "-o", dir.file("out")}),
              ExitOk);
    EXPECT_EQ(out.str(), "Shard 2/2 is empty\n");
}

TEST(ConvertProgram, UsageErrorFromTheBinary) {
    std::string output;
    EXPECT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--bogus"}, &output, true), ExitUsage);
    EXPECT_NE(output.find("unknown option --bogus"), std::string::npos);
}

}  // namespace
}  // namespace quavrel::cli
