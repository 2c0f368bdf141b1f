// SPDX-License-Identifier: GPL-3.0-or-later
// Quoting of our program path, checked against the real parsers where one is at hand: /bin/sh for
// shell words (Thunar runs its commands with it), and the desktop-entry rules for Exec.
#include "shellext/registration/entry_quoting.h"

#include <gtest/gtest.h>

#include "shell_test_support.h"

namespace quavrel::shell {
namespace {

const std::vector<std::string> kAwkwardWords = {
    "plain", "with blank", "it's", "\"double\"", "$HOME", "`id`", "a\\b", "semi;colon|pipe&",
    "new\nline", "tab\there", "*?[x]", "~tilde", "#hash", "(paren)", "\xC3\xA9t\xC3\xA9", "100%", "'", "",
};

TEST(ShellQuote, ShellReadsBackTheSameWord) {
    for (const std::string& word : kAwkwardWords) {
        const auto result = quavrel::test::RunCommand({"/bin/sh", "-c", "printf '%s' " + ShellQuote(word)});
        EXPECT_EQ(result.out, word) << word;
    }
}

TEST(DesktopExecArgument, QuotesReservedCharactersAndDoublesPercent) {
    EXPECT_EQ(DesktopExecArgument("/usr/bin/quavrel-shell"), "/usr/bin/quavrel-shell");
    EXPECT_EQ(DesktopExecArgument("/opt/my dir/q"), "\"/opt/my dir/q\"");
    EXPECT_EQ(DesktopExecArgument("/o/a\"b`c$d\\e"), "\"/o/a\\\"b\\`c\\$d\\\\e\"");
    EXPECT_EQ(DesktopExecArgument("/o/100%"), "/o/100%%");
    EXPECT_EQ(DesktopExecArgument("/o/it's 5%"), "\"/o/it's 5%%\"");
}

TEST(KeyFileValue, EscapesWhatAKeyFileWouldChange) {
    EXPECT_EQ(KeyFileValue("a\\b"), "a\\\\b");
    EXPECT_EQ(KeyFileValue(" lead"), "\\slead");
    EXPECT_EQ(KeyFileValue("a\nb\tc\r"), "a\\nb\\tc\\r");
}

TEST(XmlEscape, EscapesMarkup) { EXPECT_EQ(XmlEscape("a&b<c>d'\""), "a&amp;b&lt;c&gt;d'\""); }

}  // namespace
}  // namespace quavrel::shell
