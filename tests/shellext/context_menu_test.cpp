// SPDX-License-Identifier: GPL-3.0-or-later
// The handler's decision (first path only), its arguments and working folder, and its errors.
#include "shellext/handler/context_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "shell_test_support.h"
#include "shellext/handler/shell_texts.h"
#include "support/temp_dir.h"

namespace quavrel::shell {
namespace {

using quavrel::test::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingErrors : public ErrorDisplay {
public:
    void ShowError(const std::string& text, const std::string&) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// One row: what exists in the temp folder, what is selected (in order), what the menu offers.
struct MenuCase {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> selection;
    std::vector<std::string> items;
};

class MenuDecision : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuDecision, DependsOnTheFirstPathAlone) {
    const MenuCase& c = GetParam();
    TempDir dir;
    for (const auto& f : c.folders) std::filesystem::create_directories(dir.file(f));
    for (const auto& f : c.files) quavrel::test::WriteFileBytes(dir.file(f), "x");
    std::vector<std::string> selection;
    for (const auto& s : c.selection) selection.push_back(dir.file(s));

    RecordingErrors errors;
    TContextMenu menu(errors);
    menu.Initialize(selection);
    EXPECT_EQ(menu.QueryContextMenu(), c.items);
    EXPECT_EQ(menu.selection(), selection);  // kept whole and in order
}

const std::string kFile = kFileItemText;
const std::string kFolder = kFolderItemText;

INSTANTIATE_TEST_SUITE_P(
    Selections, MenuDecision,
    ::testing::Values(
        MenuCase{"UpperCaseExtension", {"song.MID"}, {}, {"song.MID"}, {kFile}},
        MenuCase{"Folder", {}, {"Songs"}, {"Songs"}, {kFolder}},
        MenuCase{"TextFile", {"notes.txt"}, {}, {"notes.txt"}, {}},
        MenuCase{"MidiThenTextThenFolder", {"a.mid", "b.txt"}, {"Songs"}, {"a.mid", "b.txt", "Songs"}, {kFile}},
        MenuCase{"TextThenMidi", {"a.mid", "b.txt"}, {}, {"b.txt", "a.mid"}, {}},
        MenuCase{"FolderNamedLikeMidi", {}, {"x.mid"}, {"x.mid"}, {kFile, kFolder}},
        MenuCase{"MissingMidiCountsByName", {}, {}, {"gone.mid"}, {kFile}},
        MenuCase{"MissingFolder", {}, {}, {"gone"}, {}},
        MenuCase{"Empty", {}, {}, {}, {}},
        MenuCase{"AwkwardNames", {"it's \"odd\" name\nwith newline \xC3\xA9\xE2\x99\xAA.mid"}, {},
                 {"it's \"odd\" name\nwith newline \xC3\xA9\xE2\x99\xAA.mid"}, {kFile}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST(MenuTexts, FolderItemHasAGraveAccent) {
    EXPECT_EQ(std::string(kFolderItemText), "Convert this folder\x60s MIDI Files To...");
    EXPECT_EQ(std::string(kFileItemText), "Convert MIDI Files To...");
}

TEST(ProgramArguments, NeverStartWithTheUnattendedSwitch) {
    EXPECT_THAT(ProgramArguments({"/AUTOMATE"}), ElementsAre("/./AUTOMATE"));
    EXPECT_THAT(ProgramArguments({"/automate", "/m/a.mid"}), ElementsAre("/./automate", "/m/a.mid"));
    // The switch only counts first, so later paths stay as they are.
    EXPECT_THAT(ProgramArguments({"/m/a.mid", "/AUTOMATE"}), ElementsAre("/m/a.mid", "/AUTOMATE"));
    EXPECT_THAT(ProgramArguments({"/AUTOMATED"}), ElementsAre("/AUTOMATED"));
}

// One row: names of the program folder and of the selected files, all below one temp folder.
struct StartCase {
    const char* name;
    std::string programFolder;
    std::string songFolder;
    std::vector<std::string> songs;
};

class ProgramStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ProgramStart, PassesEveryPathAsItsOwnArgumentInTheFirstPathsFolder) {
    const StartCase& c = GetParam();
    TempDir dir;
    const std::string programFolder = dir.file(c.programFolder);
    const std::string songFolder = dir.file(c.songFolder);
    std::filesystem::create_directories(programFolder);
    std::filesystem::create_directories(songFolder);
    const std::string program = quavrel::test::WriteRecordingProgram(programFolder);
    std::vector<std::string> selection;
    for (const auto& s : c.songs) {
        selection.push_back(songFolder + "/" + s);
        quavrel::test::WriteFileBytes(selection.back(), "x");
    }

    RecordingErrors errors;
    TContextMenu menu(errors);
    menu.Initialize(selection);
    ASSERT_EQ(menu.InvokeCommand(program), InvokeResult::Started);
    EXPECT_THAT(errors.shown, IsEmpty());

    const auto record = quavrel::test::WaitForRecord(programFolder);
    ASSERT_TRUE(record) << "the program was not started";
    std::vector<std::string> expected{program};
    expected.insert(expected.end(), selection.begin(), selection.end());
    EXPECT_EQ(record->argv, expected);  // no switch, nothing cut or requoted
    EXPECT_EQ(record->workingFolder, quavrel::test::Physical(songFolder));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProgramStart,
    ::testing::Values(
        StartCase{"TwoFiles", "bin", "x", {"a.mid", "b.mid"}},
        StartCase{"ProgramFolderWithBlanks", "Program Files (x86)/Quavrel", "x", {"a.mid"}},
        StartCase{"Quotes", "bin", "it's \"here\"", {"say \"hi\".mid", "don't.mid"}},
        StartCase{"Blanks", "bin", "my songs", {" lead blank.mid", "trail blank .mid", "two  blanks.mid"}},
        StartCase{"Newlines", "bin\nfolder", "new\nline", {"a\nb.mid"}},
        StartCase{"NonAscii", "Programme \xC3\xA9t\xC3\xA9", "\xE6\x9B\xB2", {"\xC3\xA9t\xC3\xA9.mid", "\xF0\x9F\x8E\xB5.kar"}},
        StartCase{"ShellCharacters", "bin $HOME", "x", {"$(touch pwned).mid", "`id`;|&.mid", "-dash.mid", "*.mid"}},
        StartCase{"LongName", "bin", "x", {std::string(250, 'n') + ".mid"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(ProgramStart, FolderSelectionRunsInTheFoldersParent) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("bin"));
    std::filesystem::create_directories(dir.file("music/Album"));
    const std::string program = quavrel::test::WriteRecordingProgram(dir.file("bin"));
    RecordingErrors errors;
    TContextMenu menu(errors);
    menu.Initialize({dir.file("music/Album")});
    ASSERT_EQ(menu.InvokeCommand(program), InvokeResult::Started);
    const auto record = quavrel::test::WaitForRecord(dir.file("bin"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingFolder, quavrel::test::Physical(dir.file("music")));
    EXPECT_THAT(record->argv, ElementsAre(program, dir.file("music/Album")));
}

TEST(ProgramStart, MissingProgramShowsTheExecuteError) {
    TempDir dir;
    quavrel::test::WriteFileBytes(dir.file("a.mid"), "x");
    RecordingErrors errors;
    TContextMenu menu(errors);
    menu.Initialize({dir.file("a.mid")});
    EXPECT_EQ(menu.InvokeCommand(dir.file("nowhere/quavrel")), InvokeResult::StartError);
    EXPECT_THAT(errors.shown, ElementsAre("Error executing Quavrel."));
}

TEST(ProgramStart, ProgramThatIsNotExecutableShowsTheExecuteError) {
    TempDir dir;
    quavrel::test::WriteFileBytes(dir.file("a.mid"), "x");
    quavrel::test::WriteFileBytes(dir.file("quavrel"), "not a program");
    RecordingErrors errors;
    TContextMenu menu(errors);
    menu.Initialize({dir.file("a.mid")});
    EXPECT_EQ(menu.InvokeCommand(dir.file("quavrel")), InvokeResult::StartError);
    EXPECT_THAT(errors.shown, ElementsAre("Error executing Quavrel."));
}

TEST(ProgramStart, FolderThatCannotBeEnteredStartsNothing) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("bin"));
    const std::string program = quavrel::test::WriteRecordingProgram(dir.file("bin"));
    quavrel::test::WriteFileBytes(dir.file("plain-file"), "x");
    // A missing folder, a file used as a folder, and a bare name without any folder part.
    for (const std::string& first : {dir.file("gone/a.mid"), dir.file("plain-file/a.mid"), std::string("a.mid")}) {
        RecordingErrors errors;
        TContextMenu menu(errors);
        menu.Initialize({first, dir.file("b.mid")});
        EXPECT_EQ(menu.InvokeCommand(program), InvokeResult::DirectoryError) << first;
        EXPECT_THAT(errors.shown, ElementsAre("Error setting current directory")) << first;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("bin/record")));
}

TEST(ProgramStart, EmptySelectionStartsNothing) {
    RecordingErrors errors;
    TContextMenu menu(errors);
    EXPECT_EQ(menu.InvokeCommand("/bin/true"), InvokeResult::NoSelection);
    EXPECT_THAT(errors.shown, IsEmpty());
}

}  // namespace
}  // namespace quavrel::shell
