// SPDX-License-Identifier: GPL-3.0-or-later
// Every file of the collection of awkward and broken MIDI files in tests/data/midi-edge
// (other projects' test files, sources and licences in its README): each one either opens
// and renders exactly to its length, or is refused cleanly with a reason. Our own fixtures
// for the cases they show are in smf_reader_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "midi_fixtures.h"

namespace quavrel::test {
namespace {

TEST_F(MidiSourceTest, SharedEdgeFilesConvertOrFailCleanly) {
    const std::filesystem::path folder = std::filesystem::path(QUAVREL_SOURCE_DIR) / "tests/data/midi-edge";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0, opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".md" || ext == ".tsv") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        TMIDIReader info(entry.path().string(), TMIDIReader::ForInfo{});
        TMIDIReader render(entry.path().string(), 11025, true);
        EXPECT_EQ(info.Opened(), render.Opened());
        if (!render.Opened()) {
            EXPECT_FALSE(render.ErrorText().empty());
            EXPECT_EQ(render.GetDuration(), 0);
            continue;
        }
        ++opened;
        EXPECT_EQ(info.GetDuration(), render.GetDuration());
        std::int64_t total = 0;
        const std::uint8_t* data = nullptr;
        std::size_t bytes = 0;
        while (!render.ReadBlock(data, bytes)) total += static_cast<std::int64_t>(bytes);
        EXPECT_EQ(total, render.GetLength());
        EXPECT_EQ(render.GetProgress(), 100);
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(opened, files / 2);
}

}  // namespace
}  // namespace quavrel::test
