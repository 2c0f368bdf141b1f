// SPDX-License-Identifier: GPL-3.0-or-later
// A piece whose last events are tempo changes and a marker a minute after its last note:
// both endings end near the music (one bar after the last note, a ring-out after that for
// the natural one) with a note in the log; the report's length is the file's, and a stem
// manifest gives the same MIDI length.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "convert_fixture.h"

namespace quavrel::cli {
namespace {

struct EndingCase {
    const char* name;
    const char* ending;
    double shortest;  // the output's length, at least and at most
    double longest;
    bool stems = false;  // with stems by channel: their manifest's MIDI length too
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class TrailingMetaEvents : public ConvertEndToEnd, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TrailingMetaEvents, EndOneBarAfterTheLastSound) {
    // Two seconds of notes at 120 bpm, then tempo changes and a marker until 62 s.
    test::MidiTrack t;
    t.tempo(0, 500000);
    for (int beat = 0; beat < 4; ++beat) t.noteOn(0, 0, 60 + beat).noteOff(480, 0, 60 + beat);
    t.tempo(480 * 2 * 30, 500000).meta(0, 0x06, "end").tempo(480 * 2 * 30, 400000);
    test::WriteFileBytes(dir.file("in/tail.mid"), test::MakeMidiFile(0, 480, {t}));

    const EndingCase& c = GetParam();
    std::string output;
    std::vector<std::string> args = {"-f", "flac", "--ending", c.ending, "-o", dir.file("out"), "--report",
                                     dir.file("r.jsonl"), dir.file("in/tail.mid")};
    if (c.stems) args.insert(args.begin(), {"--stems", "channel"});
    ASSERT_EQ(convert(args, &output), 0) << output;
    EXPECT_NE(output.find("note: only meta events (tempo, marker, text, end of track) follow the last sound for "
                          "60.0 s: the piece ends one bar after it, at 4.0 s instead of 62.0 s"),
              std::string::npos)
        << output;
    EXPECT_EQ(test::RunProgram({"flac", "-t", "-s", dir.file("out/tail.flac")}), 0);
    std::string seconds;
    test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                      dir.file("out/tail.flac")},
                     &seconds);
    const double length = std::stod(seconds);
    EXPECT_GE(length, c.shortest);
    EXPECT_LE(length, c.longest);
    // The report gives the length that was written.
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    const auto at = report.find("\"length\":");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_NEAR(std::stod(report.substr(at + 9)), length, 0.001) << report;
    if (c.stems) {
        const QJsonObject manifest =
            QJsonDocument::fromJson(QByteArray::fromStdString(test::ReadFileBytes(dir.file("out/tail.stems/manifest.json"))))
                .object();
        EXPECT_DOUBLE_EQ(manifest.value("midi_length_seconds").toDouble(), 4.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, TrailingMetaEvents,
                         ::testing::Values(EndingCase{"exact", "exact", 3.999, 4.001},
                                           EndingCase{"natural", "natural", 3.999, 4.0 + 10.0},
                                           EndingCase{"exact_with_stems", "exact", 3.999, 4.001, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::cli
