// SPDX-License-Identifier: GPL-3.0-or-later
// The variants of a piece share one parse, and a file changed between them is read again.
#include <gtest/gtest.h>

#include "engine/variants/shared_songs.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"

namespace quavrel::variants_test {
namespace {

std::string Piece(int key) {
    test::MidiTrack t;
    t.noteOn(0, 0, key).noteOff(480, 0, key);
    return test::MakeMidiFile(0, 480, {t});
}

TEST(SharedSongs, ThreeRendersOfAPieceShareOneParse) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("a.mid"), Piece(60));
    const SongSharing sharing(3);
    const auto first = ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song;
    ASSERT_TRUE(first);
    EXPECT_EQ(ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song, first);
    EXPECT_EQ(ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song, first);
    // The piece's renders are done: a fourth read parses again.
    EXPECT_NE(ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song, first);
}

TEST(SharedSongs, AFileChangedMeanwhileIsReadAgain) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("a.mid"), Piece(60));
    const SongSharing sharing(4);
    const auto first = ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song;
    ASSERT_TRUE(first);
    test::WriteFileBytes(dir.file("a.mid"), Piece(61) + std::string(16, '\0'));  // new bytes, new size
    const auto again = ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song;
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->events.front().data1, 61);
}

TEST(SharedSongs, NothingIsKeptWithoutSharing) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("a.mid"), Piece(60));
    const auto first = ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song;
    EXPECT_NE(ReadSharedMidiFile(dir.file("a.mid"), 8000, nullptr).song, first);
}

}  // namespace
}  // namespace quavrel::variants_test
