// SPDX-License-Identifier: GPL-3.0-or-later
// --labels: notes.csv against an independent reading of the file by mido (tempo changes,
// the sustain pedal), within 1 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

struct Note {
    double onset, offset, soundOffset;
    int pitch, channel;
};

// Rows of "onset,offset,sound_offset,pitch,...": `pitchColumn` and `channelColumn` say where
// the other two fields are.
std::vector<Note> ParseNotes(const std::string& csv, bool header, int channelColumn) {
    std::vector<Note> notes;
    std::istringstream lines(csv);
    std::string line;
    if (header) std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        if (f.size() < 5) continue;
        notes.push_back({std::stod(f[0]), std::stod(f[1]), std::stod(f[2]), std::stoi(f[3]),
                         std::stoi(f[static_cast<std::size_t>(channelColumn)])});
    }
    std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return std::tie(a.onset, a.channel, a.pitch) < std::tie(b.onset, b.channel, b.pitch);
    });
    return notes;
}

// Three tempo changes (one of them not a whole number of microseconds per beat in any
// simple ratio), notes across them on two tracks, the sustain pedal holding some.
std::string TempoChangePiece() {
    test::MidiTrack tempo, right, left;
    tempo.tempo(0, 500000).tempo(960, 300000).tempo(740, 731234).tempo(1300, 250000).tempo(2000, 612345);
    right.program(0, 0, 0);
    for (int i = 0; i < 24; ++i) right.noteOn(i == 0 ? 0 : 37, 0, 60 + i % 12, 40 + i * 3).noteOff(203 + i * 7, 0, 60 + i % 12);
    left.program(0, 1, 48).control(500, 1, 64, 127);
    for (int i = 0; i < 10; ++i) left.noteOn(i == 0 ? 0 : 111, 1, 40 + i, 90).noteOff(150, 1, 40 + i);
    left.control(77, 1, 64, 0).noteOn(300, 1, 45, 80).noteOn(10, 1, 45, 80).noteOff(500, 1, 45);
    return test::MakeMidiFile(1, 384, {tempo, right, left});
}

TEST(NoteLabels, AgreeWithMidoWithinAMillisecondAcrossTempoChangesAndThePedal) {
    test::TempDir dir;
    test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
    test::WriteFileBytes(dir.file("tempo.mid"), TempoChangePiece());
    fs::create_directories(dir.file("out"));
    for (const char* stems : {"off", "instrument"}) {
        SCOPED_TRACE(stems);
        std::string log;
        ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("out"),
                                    "--overwrite", "-q", "--format", "flac", "--labels", "--stems", stems,
                                    dir.file("tempo.mid")},
                                   &log, true),
                  0)
            << log;
        const std::string csvPath =
            std::string(stems) == std::string("off") ? dir.file("out/tempo.notes.csv") : dir.file("out/tempo.stems/notes.csv");
        const std::string csv = test::ReadFileBytes(csvPath);
        ASSERT_EQ(csv.rfind("onset,offset,sound_offset,pitch,velocity,channel,program,stem,", 0), 0u) << csv;
        std::string reference;
        ASSERT_EQ(test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/stems/mido_notes.py",
                                    dir.file("tempo.mid")},
                                   &reference),
                  0)
            << reference;
        const std::vector<Note> ours = ParseNotes(csv, true, 5);
        const std::vector<Note> theirs = ParseNotes(reference, false, 4);
        ASSERT_EQ(ours.size(), 36u);
        ASSERT_EQ(ours.size(), theirs.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].pitch, theirs[i].pitch) << i;
            EXPECT_EQ(ours[i].channel, theirs[i].channel) << i;
            worst = std::max({worst, std::abs(ours[i].onset - theirs[i].onset), std::abs(ours[i].offset - theirs[i].offset),
                              std::abs(ours[i].soundOffset - theirs[i].soundOffset)});
        }
        EXPECT_LT(worst, 0.001);
        // The pedal holds some of the bass notes past their key release.
        EXPECT_TRUE(std::any_of(ours.begin(), ours.end(), [](const Note& n) { return n.soundOffset > n.offset + 0.01; }));
    }
}

}  // namespace
}  // namespace quavrel::stems_test
