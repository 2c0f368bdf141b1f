// SPDX-License-Identifier: GPL-3.0-or-later
// Names on the terminal are escaped so that they can neither recolour it nor split a
// line; the report keeps the real bytes of names that are not UTF-8.
#include <gtest/gtest.h>

#include "cli/json_report.h"
#include "cli/terminal_text.h"

namespace quavrel::cli {
namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class TerminalEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(TerminalEscapes, ShowsControlsAndBadBytesAsEscapes) { EXPECT_EQ(TerminalText(GetParam().text), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalEscapes,
    ::testing::Values(EscapeCase{"plain", "a b.mid", "a b.mid"},
                      EscapeCase{"utf8_kept", "Sérénade ♪.mid", "Sérénade ♪.mid"},
                      EscapeCase{"escape_sequence", "a\x1b[31mb", "a\\033[31mb"},
                      EscapeCase{"newline_tab_cr", "a\nb\tc\rd", "a\\nb\\tc\\rd"},
                      EscapeCase{"bell_del", std::string("\a\x7f"), "\\a\\177"},
                      EscapeCase{"backslash", "a\\n", "a\\\\n"},
                      EscapeCase{"c1_control", "a\xc2\x9b" "b", "a\\302\\233b"},
                      EscapeCase{"invalid_byte", "a\xff" "b", "a\\377b"},
                      EscapeCase{"cut_sequence", "a\xe2\x99", "a\\342\\231"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Base64, MatchesTheStandardAlphabetAndPadding) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << text;
}

TEST(JsonLine, WarningAndRealBytesOfNamesThatAreNotUtf8) {
    FileResult r;
    r.source = "/in/a\xff.mid";
    r.output = "/out/a\xff.wav";
    r.status = "Done!";
    r.warning = "cut";
    const std::string line = JsonLine(r);
    EXPECT_NE(line.find("\"source\":\"/in/a\xEF\xBF\xBD.mid\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"warning\":\"cut\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"source_bytes\":\"" + Base64(r.source) + "\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"output_bytes\":\"" + Base64(r.output) + "\""), std::string::npos) << line;

    r.source = "/in/a.mid";
    r.output = "/out/a.wav";
    r.warning.clear();
    EXPECT_EQ(JsonLine(r).find("bytes"), std::string::npos);
    EXPECT_EQ(JsonLine(r).find("warning"), std::string::npos);
}

}  // namespace
}  // namespace quavrel::cli
