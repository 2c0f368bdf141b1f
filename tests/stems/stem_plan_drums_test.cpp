// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's drum stems follow the renderer's rules for drum channels: channel 10 of each
// port, a GS "use for rhythm part" message, XG drum banks in XG mode only, and a reset
// returning every channel to the defaults.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/stems/stem_plan.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"

namespace quavrel::stems_test {
namespace {

const std::vector<std::uint8_t> GsReset = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41};
const std::vector<std::uint8_t> XgOn = {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00};
const std::vector<std::uint8_t> Part4Drums = {0x41, 0x10, 0x42, 0x12, 0x40, 0x14, 0x15, 0x01, 0x16};

struct DrumCase {
    const char* name;
    test::MidiTrack track;
    std::set<int> drumChannels;  // the channels whose stem is a drum stem
};

std::vector<DrumCase> Cases() {
    std::vector<DrumCase> cases;
    {
        test::MidiTrack t;
        t.noteOn(0, 9, 36).noteOff(100, 9, 36).noteOn(0, 0, 60).noteOff(100, 0, 60);
        cases.push_back({"ChannelTen", t, {9}});
    }
    {
        test::MidiTrack t;
        t.sysex(0, Part4Drums).noteOn(10, 3, 40).noteOff(100, 3, 40);
        cases.push_back({"GsRhythmPart", t, {3}});
    }
    {
        test::MidiTrack t;
        t.sysex(0, XgOn).control(10, 1, 0, 127).noteOn(0, 1, 40).noteOff(100, 1, 40);
        cases.push_back({"XgDrumBank", t, {1}});
    }
    {
        test::MidiTrack t;  // bank 127 means nothing outside XG mode
        t.control(0, 1, 0, 127).noteOn(0, 1, 40).noteOff(100, 1, 40);
        cases.push_back({"BankWithoutXg", t, {}});
    }
    {
        test::MidiTrack t;  // a reset takes the rhythm part back
        t.sysex(0, Part4Drums).sysex(10, GsReset).noteOn(10, 3, 40).noteOff(100, 3, 40);
        cases.push_back({"ResetUndoesRhythmPart", t, {}});
    }
    return cases;
}

TEST(StemPlanDrums, FollowTheRenderersDrumChannels) {
    for (DrumCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::WriteFileBytes(dir.file("piece.mid"), test::MakeMidiFile(0, 480, {c.track}));
        MidiParseResult parsed = ReadMidiFile(dir.file("piece.mid"));
        ASSERT_TRUE(parsed.song) << parsed.error;
        const StemPlan plan = PlanStems(*parsed.song, StemMode::PerInstrument);
        std::set<int> drums;
        for (const StemPart& part : plan.stems)
            if (part.isDrum) drums.insert(part.channel);
        EXPECT_EQ(drums, c.drumChannels);
    }
}

}  // namespace
}  // namespace quavrel::stems_test
