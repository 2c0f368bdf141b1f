// SPDX-License-Identifier: GPL-3.0-or-later
// Outputs of one rendering that fail alike (a file-size limit here, a full disk in use) say
// so once: the mix and each of its stems do not repeat the encoder's message.
#include <gtest/gtest.h>

#include "cli/exit_codes.h"
#include "convert_fixture.h"

namespace quavrel::cli {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(ConvertEndToEnd, AWriteErrorOfTheMixAndItsStemsIsShownOnce) {
    // Files may grow to 8 KiB; past it a write fails (SIGXFSZ ignored, as a full disk fails it).
    const std::string command = "trap '' XFSZ; ulimit -f 8; exec \"$0\" \"$@\"";
    std::string output;
    const int code = test::RunProgram({"/bin/sh", "-c", command, QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"),
                                       "-f", "mp3", "--stems", "channel", "-o", dir.file("out"), dir.file("in/one.mid")},
                                      &output, true);
    EXPECT_EQ(code, ExitSomeFailed) << output;
    EXPECT_EQ(Count(output, "MP3 Encoder Error: Data write error!"), 1u) << output;
    EXPECT_EQ(Count(output, "File too large"), 1u) << output;
    EXPECT_TRUE(FilesIn(dir.file("out")).empty()) << "nothing published";
}

}  // namespace
}  // namespace quavrel::cli
