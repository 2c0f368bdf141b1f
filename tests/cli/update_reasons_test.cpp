// SPDX-License-Identifier: GPL-3.0-or-later
// What makes an incremental run convert a piece again, and what does not: the SoundFont
// counts by its path and content (a touch is no change, new bytes under the old size and
// time are; another path is another font, see output_fidelity_test.cpp), and an output written over after it was finished is found by the size and time
// its note keeps. Judged by the converter's report and flac.
#include <gtest/gtest.h>

#include "convert_fixture.h"

namespace quavrel::cli {
namespace {

struct UpdateCase {
    const char* name;
    void (*change)(test::TempDir& dir);
    const char* status;  // of the second run
    const char* reason;  // in its log line, "" when up to date
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

// Keeps the modification time of `path` while `edit` changes it.
void KeepingTime(const std::string& path, const std::function<void()>& edit) {
    const auto time = fs::last_write_time(path);
    edit();
    fs::last_write_time(path, time);
}

const auto Later = [] { return fs::file_time_type::clock::now() + std::chrono::hours(1); };

class UpdateReasons : public ConvertEndToEnd, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateReasons, ConvertAgainOnlyWhatChanged) {
    const std::vector<std::string> run = {"-f", "flac", "--update", "-o", dir.file("out"), "--report",
                                          dir.file("r.jsonl"), dir.file("in/one.mid")};
    std::string output;
    ASSERT_EQ(convert(run, &output), 0) << output;
    ASSERT_NE(test::ReadFileBytes(dir.file("r.jsonl")).find("\"status\":\"Done!\""), std::string::npos);

    GetParam().change(dir);
    ASSERT_EQ(convert(run, &output), 0) << output;
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_NE(report.find(std::string("\"status\":\"") + GetParam().status + "\""), std::string::npos) << report;
    if (*GetParam().reason) {
        EXPECT_NE(output.find(std::string("(") + GetParam().reason + ", "), std::string::npos) << output;
    }
    EXPECT_EQ(test::RunProgram({"flac", "-s", "-t", dir.file("out/one.flac")}), 0);

    // Once made again it is current.
    ASSERT_EQ(convert(run, &output), 0) << output;
    EXPECT_NE(test::ReadFileBytes(dir.file("r.jsonl")).find("\"status\":\"Up to date\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, UpdateReasons,
    ::testing::Values(
        UpdateCase{"nothing", [](test::TempDir&) {}, "Up to date", ""},
        UpdateCase{"soundfont_touched", [](test::TempDir& dir) { fs::last_write_time(dir.file("font.sf2"), Later()); },
                   "Up to date", ""},
        UpdateCase{"soundfont_copied_in_place_with_a_new_time",
                   [](test::TempDir& dir) {
                       const std::string bytes = test::ReadFileBytes(dir.file("font.sf2"));
                       fs::remove(dir.file("font.sf2"));
                       test::WriteFileBytes(dir.file("font.sf2"), bytes);
                   },
                   "Up to date", ""},
        // New bytes (the font's name) under the old size and time.
        UpdateCase{"soundfont_changed_keeping_size_and_time",
                   [](test::TempDir& dir) {
                       const std::string path = dir.file("font.sf2");
                       KeepingTime(path, [&] {
                           std::string bytes = test::ReadFileBytes(path);
                           const auto name = bytes.find("INAM");
                           ASSERT_NE(name, std::string::npos);
                           bytes[name + 8] = static_cast<char>(bytes[name + 8] == 'X' ? 'Y' : 'X');
                           test::WriteFileBytes(path, bytes);
                       });
                   },
                   "Done!", "SoundFont changed"},
        // Garbage over the finished file: its note stays, its time does not.
        UpdateCase{"output_written_over",
                   [](test::TempDir& dir) {
                       const std::string path = dir.file("out/one.flac");
                       const auto size = fs::file_size(path);
                       test::WriteFileBytes(path, std::string(static_cast<std::size_t>(size), '\x55'));
                       fs::last_write_time(path, Later());
                   },
                   "Done!", "output changed"},
        UpdateCase{"output_cut_short_keeping_its_time",
                   [](test::TempDir& dir) {
                       const std::string path = dir.file("out/one.flac");
                       KeepingTime(path, [&] { fs::resize_file(path, fs::file_size(path) / 2); });
                   },
                   "Done!", "output changed"},
        UpdateCase{"source_changed",
                   [](test::TempDir& dir) {
                       KeepingTime(dir.file("in/one.mid"), [&] { test::WriteFileBytes(dir.file("in/one.mid"), Song(3, 5)); });
                   },
                   "Done!", "source changed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::cli
