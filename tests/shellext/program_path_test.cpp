// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the program from the stored folder, and turning file-manager arguments into paths.
#include "shellext/handler/program_path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "shellext/handler/selection_arguments.h"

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
        {"", "/quavrel"},  // nothing stored: a path that fails to start, with the usual message
        {"relative/dir", cwd + "/relative/dir/quavrel"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramPathIn(c.folder), c.program) << c.folder;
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
