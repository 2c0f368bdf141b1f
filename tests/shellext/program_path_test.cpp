// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program (stored folder, own folder, PATH), and turning file-manager arguments
// into paths.
#include "shellext/handler/program_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "shellext/handler/selection_arguments.h"
#include "support/temp_dir.h"

namespace quavrel::shell {
namespace {

using ::testing::ElementsAre;

TEST(ProgramPathIn, IsTheFullNormalizedPathOfQuavrelInTheFolder) {
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::string folder;
        std::string program;
    };
    const Case cases[] = {
        {"/opt/quavrel/", "/opt/quavrel/quavrel"},  // the stored form: trailing "/" not doubled
        {"/opt/quavrel", "/opt/quavrel/quavrel"},
        {"/opt/Program Files (x86)/Quavrel/", "/opt/Program Files (x86)/Quavrel/quavrel"},  // blanks kept
        {"/opt/a/../b/./", "/opt/b/quavrel"},
        {"relative/dir", cwd + "/relative/dir/quavrel"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramPathIn(c.folder), c.program) << c.folder;
}

// Folders "stored", "own" and "onpath" of a temporary folder, each holding an executable
// quavrel or not, and which one is started.
TEST(FindProgramIn, TakesTheStoredFolderThenItsOwnFolderThenPath) {
    struct Case {
        const char* name;
        bool inStored, inOwn, onPath;
        bool storedKnown;  // a folder is stored at all
        const char* started;  // the folder whose quavrel starts; "" for none
        std::vector<std::string> tried;  // folders (or "PATH") named in the error, in order
    };
    const Case cases[] = {
        {"stored folder holds it", true, true, true, true, "stored", {"stored"}},
        {"stored folder without it falls back to the own folder", false, true, true, true, "own", {"stored", "own"}},
        {"nothing stored: the own folder", false, true, true, false, "own", {"own"}},
        {"only on PATH", false, false, true, true, "onpath", {"stored", "own", "PATH"}},
        {"nowhere", false, false, false, false, "", {"own", "PATH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quavrel::test::TempDir dir;
        const std::pair<const char*, bool> folders[] = {{"stored", c.inStored}, {"own", c.inOwn}, {"onpath", c.onPath}};
        for (const auto& [folder, holds] : folders) {
            std::filesystem::create_directories(dir.file(folder));
            // A non-executable quavrel where there is none, so that "holds" means executable.
            quavrel::test::WriteFileBytes(dir.file(std::string(folder) + "/quavrel"), "#!/bin/sh\n");
            std::filesystem::permissions(dir.file(std::string(folder) + "/quavrel"),
                                         holds ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
        }
        const std::string pathVariable = "relative:" + dir.file("onpath");
        const ProgramSearch found =
            FindProgramIn(c.storedKnown ? dir.file("stored") + "/" : "", dir.file("own"), pathVariable);
        EXPECT_EQ(found.program, *c.started ? dir.file(std::string(c.started) + "/quavrel") : "");
        std::vector<std::string> expected;
        for (const std::string& t : c.tried) {
            expected.push_back(t == "PATH" ? "'quavrel' on PATH (" + pathVariable + ")" : "'" + dir.file(t + "/quavrel") + "'");
        }
        EXPECT_EQ(found.tried, expected);
        if (found.program.empty()) {
            EXPECT_THAT(NotFoundText(found), ::testing::StartsWith("quavrel was not found; tried: '"));
        }
    }
}

TEST(SelectionFromArguments, MakesFullPathsFromNamesAndFileUris) {
    EXPECT_THAT(SelectionFromArguments({"/m/a.mid", "b.mid", "sub/c.mid", "-d.mid"}, "/cwd"),
                ElementsAre("/m/a.mid", "/cwd/b.mid", "/cwd/sub/c.mid", "/cwd/-d.mid"));
    EXPECT_THAT(SelectionFromArguments({"a.mid"}, "/"), ElementsAre("/a.mid"));
    EXPECT_THAT(SelectionFromArguments({"file:///m/it's%20a%20%22song%22.mid", "file://localhost/m/%C3%A9.kar",
                                        "file:///m/new%0Aline%25.mid"},
                                       "/cwd"),
                ElementsAre("/m/it's a \"song\".mid", "/m/\xC3\xA9.kar", "/m/new\nline%.mid"));
    // Another host, a broken escape, an encoded NUL and an empty argument name no local file.
    EXPECT_THAT(SelectionFromArguments({"file://server/m/a.mid", "file:///m/a%2.mid", "file:///m/a%00.mid", ""}, "/cwd"),
                ElementsAre());
}

}  // namespace
}  // namespace quavrel::shell
