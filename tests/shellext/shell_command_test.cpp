// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-shell as a black box: invoke and menu with a stored program folder, and register /
// unregister into a private home.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <filesystem>
#include <map>

#include "shell_test_support.h"
#include "shellext/handler/shell_texts.h"
#include "shellext/registration/entry_quoting.h"
#include "support/shell_sandbox.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr char kCommandFailed = 1;

// A private home with its XDG folders, a stored program folder and a folder of songs.
using ShellCommand = ShellSandbox;

// ---- invoke and menu ----

TEST_F(ShellCommand, InvokeStartsTheStoredProgramOnTheSelection) {
    // Both spellings of the key the settings store may have written.
    for (const std::string key : {"path", "Path"}) {
        SCOPED_TRACE(key);
        TempDir run;
        const std::string programFolder = run.file("Program Files (x86)/Quavrel \xC3\xA9");
        fs::create_directories(programFolder);
        fs::create_directories(run.file("songs/Album"));
        WriteFileBytes(run.file("songs/a \"b\".mid"), "x");
        const std::string program = WriteRecordingProgram(programFolder);
        fs::remove(path("config/Tarnwick/Quavrel.conf"));
        StoreProgramFolder(programFolder + "/", key);

        // Relative names (as a GNOME Files script gets them) and a URI (as Nemo passes them).
        const auto result = RunShell({"invoke", "--", "a \"b\".mid", "Album", "file://" + run.file("songs/x%20y.txt")},
                                     env_, run.file("songs"));
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const auto record = WaitForRecord(programFolder);
        ASSERT_TRUE(record);
        EXPECT_THAT(record->argv, ElementsAre(program, run.file("songs/a \"b\".mid"), run.file("songs/Album"),
                                              run.file("songs/x y.txt")));
        EXPECT_EQ(record->workingFolder, Physical(run.file("songs")));
    }
}

// A fresh installation: no settings yet, quavrel installed beside quavrel-shell.
TEST_F(ShellCommand, InvokeWithoutStoredSettingsStartsTheProgramBesideIt) {
    const std::string bin = path("install/bin");
    fs::create_directories(bin);
    fs::copy_file(ShellExecutable(), bin + "/quavrel-shell");
    const std::string program = WriteRecordingProgram(bin);
    WriteFileBytes(path("music/a.mid"), "x");
    ASSERT_FALSE(fs::exists(path("config/Tarnwick/Quavrel.conf")));

    const auto result = RunCommand({bin + "/quavrel-shell", "invoke", path("music/a.mid")}, env_);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto record = WaitForRecord(bin);
    ASSERT_TRUE(record);
    EXPECT_THAT(record->argv, ElementsAre(program, path("music/a.mid")));
    EXPECT_FALSE(fs::exists(path("config/Tarnwick/Quavrel.conf")));  // nothing stored on the way
}

TEST_F(ShellCommand, InvokeWithoutAStoredFolderShowsTheErrorAsNotification) {
    // A stand-in notify-send that records what it was asked to show.
    WriteRecordingProgram(path("bin"), "notify-send");
    WriteFileBytes(path("music/a.mid"), "x");

    const auto result = RunShell({"invoke", path("music/a.mid")}, env_);
    EXPECT_EQ(result.exitCode, kCommandFailed);
    EXPECT_THAT(result.err, HasSubstr("Error executing Quavrel."));
    // The error names where quavrel was looked for: beside quavrel-shell, then on PATH.
    EXPECT_THAT(result.err, HasSubstr("'" + (fs::path(ShellExecutable()).parent_path() / "quavrel").string() + "'"));
    EXPECT_THAT(result.err, HasSubstr("'quavrel' on PATH (" + env_.at("PATH") + ")"));
    const auto notification = WaitForRecord(path("bin"));
    ASSERT_TRUE(notification);
    EXPECT_THAT(notification->argv, ::testing::Contains("Error executing Quavrel."));
    EXPECT_THAT(notification->argv, ::testing::Contains("Error"));
}

TEST_F(ShellCommand, InvokeReportsAFolderThatCannotBeEntered) {
    fs::create_directories(path("prog"));
    WriteRecordingProgram(path("prog"));
    StoreProgramFolder(path("prog"));
    const auto result = RunShell({"invoke", path("gone/a.mid")}, env_);
    EXPECT_EQ(result.exitCode, kCommandFailed);
    EXPECT_THAT(result.err, HasSubstr("Error setting current directory"));
    EXPECT_FALSE(fs::exists(path("prog/record")));
}

TEST_F(ShellCommand, InvokeStartsNothingWhenTheFirstPathIsNotOffered) {
    fs::create_directories(path("prog"));
    WriteRecordingProgram(path("prog"));
    StoreProgramFolder(path("prog"));
    WriteFileBytes(path("music/b.txt"), "x");
    WriteFileBytes(path("music/a.mid"), "x");
    const auto result = RunShell({"invoke", path("music/b.txt"), path("music/a.mid")}, env_);
    EXPECT_EQ(result.exitCode, kCommandFailed);
    EXPECT_THAT(result.err, HasSubstr("nothing to convert"));
    EXPECT_FALSE(fs::exists(path("prog/record")));
}

TEST_F(ShellCommand, MenuPrintsTheOfferedTexts) {
    fs::create_directories(path("music/x.mid"));
    WriteFileBytes(path("music/notes.txt"), "x");
    auto result = RunShell({"menu", path("music/x.mid")}, env_);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "Convert MIDI Files To...\nConvert this folder`s MIDI Files To...\n");
    result = RunShell({"menu", path("music/notes.txt")}, env_);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
}

TEST_F(ShellCommand, UsageErrors) {
    EXPECT_EQ(RunShell({}, env_).exitCode, 2);
    EXPECT_EQ(RunShell({"frobnicate"}, env_).exitCode, 2);
    EXPECT_EQ(RunShell({"register", "--bogus"}, env_).exitCode, 2);
    EXPECT_EQ(RunShell({"register", "--prefix="}, env_).exitCode, 2);
    EXPECT_TRUE(Snapshot({"data"}).empty());
}

}  // namespace
}  // namespace quavrel::test
