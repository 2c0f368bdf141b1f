// SPDX-License-Identifier: GPL-3.0-or-later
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
    EXPECT_EQ(out.str().substr(0, out.str().find('\n') + 1), std::string("quavrel-convert ") + QUAVREL_VERSION + "\n");
    EXPECT_NE(out.str().find("License GPL-3.0-or-later"), std::string::npos) << out.str();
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

// Each refusal keeps the desktop program's text and adds the path, the cause and the fix.
struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the fixture folder
    std::vector<std::string> lines; // in this order in stderr ("@" likewise)
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ConvertRefusals : public ConvertUsage, public ::testing::WithParamInterface<RefusalCase> {
protected:
    std::string expand(std::string text) const {
        if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir.path().string());
        return text;
    }
};

const char* const NoFont = "Selected SoundFont does not exists! Please check the path to SoundFont.";
const char* const NoFolder = "Output folder does not exists! Please select another folder.";
const char* const FontFix = "--soundfont FILE (.sf2 or .sf3), or install a General MIDI SoundFont such as fluid-soundfont-gm";
const char* const FolderFix = "-o DIR, or write beside each source with --same-folder";

const RefusalCase RefusalCases[] = {
    {"MissingSoundFont", {"@/song.mid", "--soundfont", "@/none.sf2", "-o", "@/out"},
     {NoFont, "@/none.sf2: No such file or directory", FontFix}},
    {"FolderAsSoundFont", {"@/song.mid", "--soundfont", "@/fonts.sf2", "-o", "@/out"},
     {NoFont, "@/fonts.sf2: it is a folder", FontFix}},
    {"EmptySoundFontOption", {"@/song.mid", "--soundfont=", "-o", "@/out"}, {NoFont, "no SoundFont is set", FontFix}},
    {"MissingOutputFolder", {"@/song.mid", "--soundfont", "@/font.sf2", "-o", "@/gone"},
     {NoFolder, "@/gone: No such file or directory", FolderFix}},
    {"FileAsOutputFolder", {"@/song.mid", "--soundfont", "@/font.sf2", "-o", "@/font.sf2"},
     {NoFolder, "@/font.sf2: it is not a folder", FolderFix}},
    // The inputs are the first mistake on the line, so they are told first.
    {"MissingInputBeforeOutputFolder", {"-f", "wav", "@/nosuch.mid", "--soundfont", "@/font.sf2", "-o", "@/gone"},
     {"cannot read @/nosuch.mid: No such file or directory", NoFolder}},
    {"MissingInputBeforeSoundFont", {"@/nosuch.mid", "--soundfont", "@/none.sf2", "-o", "@/out"},
     {"cannot read @/nosuch.mid: No such file or directory", NoFont}},
};

TEST_P(ConvertRefusals, NameThePathTheCauseAndTheFix) {
    std::filesystem::create_directory(dir.file("fonts.sf2"));
    std::vector<std::string> args;
    for (const auto& a : GetParam().args) args.push_back(expand(a));
    EXPECT_EQ(run(args), ExitUsage);
    std::size_t from = 0;
    for (const auto& line : GetParam().lines) {
        const std::size_t at = err.str().find(expand(line), from);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << expand(line) << "\nin:\n" << err.str();
        from = at;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone"))) << "a folder the user named is never made";
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertRefusals, ::testing::ValuesIn(RefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertUsage, HelpNamesTheDefaultsAndGivesExamples) {
    EXPECT_EQ(run({"--help"}), ExitOk);
    for (const char* text : {"Defaults", "MP3, 128 kbit/s", "Music folder", "default-GM.sf2", "Examples",
                             "quavrel-convert song.mid", "-f flac,mp3"})
        EXPECT_NE(out.str().find(text), std::string::npos) << text;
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
