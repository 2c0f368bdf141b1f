// SPDX-License-Identifier: GPL-3.0-or-later
// The README's Python example reads a track folder the converter wrote; a run again gives
// the same metadata; a track folder that cannot be written fails the piece and publishes
// nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "stems/stem_fixtures.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;

// The Python block after `marker` in the README.
std::string ReadmeExample(const std::string& marker) {
    std::ifstream in(std::string(QUAVREL_SOURCE_DIR) + "/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const auto at = readme.find(marker);
    if (at == std::string::npos) return {};
    const auto start = readme.find("```python\n", at);
    const auto end = readme.find("```", start + 10);
    return start == std::string::npos || end == std::string::npos ? std::string() : readme.substr(start + 10, end - start - 10);
}

class Datasets : public stems_test::ConverterTest {};

TEST_F(Datasets, TheReadmeExampleReadsATrack) {
    const std::string example = ReadmeExample("<!-- example: read a track -->");
    ASSERT_FALSE(example.empty());
    test::WriteFileBytes(dir.file("example.py"), example);
    test::WriteFileBytes(dir.file("piece.mid"), stems_test::FourChannelPiece());
    std::string log;
    ASSERT_EQ(convert({"--layout", "slakh", "--format", "wav", dir.file("piece.mid")}, &log), 0) << log;
    std::string out;
    ASSERT_EQ(test::RunProgram({"python3", dir.file("example.py"), dir.file("out/piece")}, &out, true), 0) << out;
    EXPECT_NE(out.find("mix.wav 4 stems"), std::string::npos) << out;
    EXPECT_NE(out.find("S00 Piano 0 MIDI/S00.mid 2.000 s"), std::string::npos) << out;
    EXPECT_NE(out.find("S02 Strings (continued) 48 MIDI/S02.mid 2.000 s"), std::string::npos) << out;
    EXPECT_NE(out.find("S03 Drums 0 MIDI/S03.mid 2.000 s"), std::string::npos) << out;
}

TEST_F(Datasets, ARunAgainWritesTheSameTrack) {
    test::WriteFileBytes(dir.file("piece.mid"), stems_test::FourChannelPiece());
    std::string log;
    ASSERT_EQ(convert({"--layout", "slakh", "--format", "flac", dir.file("piece.mid")}, &log), 0) << log;
    std::vector<std::string> first;
    for (const char* file : {"metadata.yaml", "all_src.mid", "MIDI/S00.mid", "MIDI/S03.mid", "manifest.json"})
        first.push_back(test::ReadFileBytes(dir.file("out/piece/") + file));
    ASSERT_EQ(convert({"--layout", "slakh", "--format", "flac", dir.file("piece.mid")}, &log), 0) << log;
    std::size_t i = 0;
    for (const char* file : {"metadata.yaml", "all_src.mid", "MIDI/S00.mid", "MIDI/S03.mid", "manifest.json"})
        EXPECT_EQ(test::ReadFileBytes(dir.file("out/piece/") + file), first[i++]) << file;
    // --update finds the folder current, and a stem gone makes it write the folder again.
    const auto written = fs::last_write_time(dir.file("out/piece/metadata.yaml"));
    ASSERT_EQ(convert({"--layout", "slakh", "--format", "flac", "--update", dir.file("piece.mid")}, &log), 0) << log;
    EXPECT_EQ(fs::last_write_time(dir.file("out/piece/metadata.yaml")), written);
    fs::remove(dir.file("out/piece/stems/S01.flac"));
    ASSERT_EQ(convert({"--layout", "slakh", "--format", "flac", "--update", dir.file("piece.mid")}, &log), 0) << log;
    EXPECT_TRUE(fs::is_regular_file(dir.file("out/piece/stems/S01.flac")));
}

TEST_F(Datasets, PiecesOfOneNameGetFoldersOfTheirOwn) {
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    test::WriteFileBytes(dir.file("a/piece.mid"), stems_test::FourChannelPiece(80));
    test::WriteFileBytes(dir.file("b/piece.mid"), stems_test::FourChannelPiece(90));
    std::string log;
    ASSERT_EQ(convert({"--layout", "slakh", "--format", "flac", "--no-keep-structure", dir.file("a/piece.mid"),
                       dir.file("b/piece.mid")},
                      &log),
              0)
        << log;
    for (const char* folder : {"out/piece", "out/piece (2)"}) {
        EXPECT_TRUE(fs::is_regular_file(dir.file(folder) + "/mix.flac")) << folder;
        EXPECT_TRUE(fs::is_regular_file(dir.file(folder) + "/metadata.yaml")) << folder;
    }
    const std::string index = test::ReadFileBytes(dir.file("out/index.csv"));
    EXPECT_NE(index.find(",piece/mix.flac,"), std::string::npos) << index;
    EXPECT_NE(index.find(",piece (2)/mix.flac,"), std::string::npos) << index;
}

TEST_F(Datasets, ATrackFolderThatCannotBeWrittenPublishesNothing) {
    test::WriteFileBytes(dir.file("piece.mid"), stems_test::FourChannelPiece());
    test::WriteFileBytes(dir.file("out/piece"), "not a folder");
    std::string log;
    EXPECT_EQ(convert({"--layout", "slakh", "--format", "flac", dir.file("piece.mid")}, &log), 3) << log;
    EXPECT_EQ(test::ReadFileBytes(dir.file("out/piece")), "not a folder");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.file("out"))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"piece"});
}

}  // namespace
}  // namespace quavrel::datasets_test
