// SPDX-License-Identifier: GPL-3.0-or-later
// A long file rendered on several synthesisers, each playing some of its channels: which
// channels go where, and that the sum sounds as the one-synthesiser rendering of real music
// with reverb and chorus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "engine/pipeline/core_budget.h"
#include "engine/pipeline/split_plan.h"
#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"

namespace quavrel {
namespace {

// `seconds` at 120 bpm; channel c plays `notesPerBeat[c]` notes a beat.
std::shared_ptr<const MidiSong> SongOf(int seconds, const std::vector<int>& notesPerBeat) {
    test::MidiTrack t;
    t.tempo(0, 500000);
    for (int beat = 0; beat < seconds * 2; ++beat) {
        std::uint32_t delta = beat == 0 ? 0 : 480;
        for (std::size_t c = 0; c < notesPerBeat.size(); ++c)
            for (int n = 0; n < notesPerBeat[c]; ++n) {
                const int ch = static_cast<int>(c);
                t.noteOn(delta, ch, 60 + n).noteOff(0, ch, 60 + n);
                delta = 0;
            }
    }
    t.control(480, 0, 7, 100);
    const std::string bytes = test::MakeMidiFile(0, 480, {t});
    return ParseMidi(bytes).song;
}

struct SplitCase {
    const char* name;
    int seconds;
    std::vector<int> notesPerBeat;  // per channel 0..n-1
    std::vector<std::vector<int>> parts;  // the channels of each part
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitPlanning : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPlanning, ChannelsGoWholeToPartsOfAboutEqualNotes) {
    const SplitCase& c = GetParam();
    const auto song = SongOf(c.seconds, c.notesPerBeat);
    ASSERT_TRUE(song);
    const auto plan = PlanSplit(*song, LongFileSplit);
    std::vector<std::vector<int>> parts;
    for (const auto& part : plan) {
        parts.emplace_back();
        for (int ch = 0; ch < static_cast<int>(part.size()); ++ch)
            if (part[static_cast<std::size_t>(ch)]) parts.back().push_back(ch);
    }
    EXPECT_EQ(parts, c.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, SplitPlanning,
    ::testing::Values(SplitCase{"short_file_stays_whole", 100, {1, 1, 1, 1}, {}},
                      SplitCase{"one_channel_cannot_split", 600, {4}, {}},
                      // 160 s: two parts; the busiest channel alone, the rest together.
                      SplitCase{"two_parts", 160, {3, 1, 1, 1}, {{0}, {1, 2, 3}}},
                      SplitCase{"long_file_four_parts", 1200, {4, 3, 2, 2, 1, 1}, {{0}, {1}, {2, 4}, {3, 5}}},
                      SplitCase{"fewer_channels_than_parts", 1200, {1, 1}, {{0}, {1}}}),
    [](const auto& info) { return std::string(info.param.name); });

const char* const Gm = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// Rules that cut even a short piece into four parts.
SplitRules FourParts() {
    SplitRules four;
    four.minSeconds = 0;
    four.secondsPerPart = 1;
    four.maxParts = 4;
    return four;
}

// The whole rendering as the writers receive it (finished float frames).
std::vector<float> Render(const std::string& midi, const SplitRules& rules, int* parts,
                          Ending ending = Ending::Exact) {
    TMIDIReader reader(midi, 44100, true);
    EXPECT_TRUE(reader.Opened());
    EndingOptions options;
    options.ending = ending;
    reader.SetEnding(options);
    reader.SetSplitRules(rules);
    std::vector<float> out;
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    while (!reader.ReadBlock(data, bytes)) {
        const auto* f = reinterpret_cast<const float*>(data);
        out.insert(out.end(), f, f + bytes / sizeof(float));
    }
    *parts = reader.RenderParts();
    return out;
}

// Real music with the General MIDI font the other rendering tests use.
class SplitRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(Gm)) GTEST_SKIP() << "needs the General MIDI SoundFont " << Gm;
        InitAudio(Gm);
        ASSERT_TRUE(SoundFontLoaded());
    }
    void TearDown() override { FreeAudio(); }
};

TEST_F(SplitRender, SumOfThePartsIsTheOneSynthesiserRenderingBarNoteStarts) {
    // Real music, reverb and chorus on, split as a long file would be (the rules cut it in
    // four however short it is).
    const std::string midi = std::string(QUAVREL_SOURCE_DIR) + "/examples/night_drive.mid";
    SplitRules whole;
    whole.maxParts = 1;
    const SplitRules four = FourParts();
    int wholeParts = 0, splitParts = 0;
    const std::vector<float> one = Render(midi, whole, &wholeParts);
    const std::vector<float> split = Render(midi, four, &splitParts);
    EXPECT_EQ(wholeParts, 1);
    EXPECT_EQ(splitParts, 4);
    ASSERT_EQ(split.size(), one.size());
    ASSERT_GT(one.size(), 44100u * 2 * 30);
    double peak = 0.0, difference = 0.0, music = 0.0;
    for (std::size_t i = 0; i < one.size(); ++i) {
        const double d = static_cast<double>(split[i]) - one[i];
        peak = std::max(peak, std::abs(static_cast<double>(one[i])));
        difference += d * d;
        music += static_cast<double>(one[i]) * one[i];
    }
    EXPECT_GT(peak, 0.1);  // music, not silence
    // The same notes at the same times (a note missing or out of time would be -20 dB or
    // worse); what differs is how some notes start (up to -40 dBFS for 1-2 ms), and the
    // effects: measured -58 dB without reverb and chorus, -43 dB with them, not yet the
    // -90 dBFS that would make the split the same sound (so it is off by default).
    EXPECT_LT(10.0 * std::log10(difference / music), -35.0);
}

// Parts rendered on threads of their own (cores free) or on the caller's thread (none free)
// give the same bytes: the sum is made in part order either way.
TEST_F(SplitRender, SameBytesWhetherThePartsRenderOnThreadsOrNot) {
    const std::string midi = std::string(QUAVREL_SOURCE_DIR) + "/examples/night_drive.mid";
    const SplitRules four = FourParts();
    int parts = 0;
    const std::vector<float> threaded = Render(midi, four, &parts);
    EXPECT_EQ(parts, 4);
    // Every free core taken: no part gets a thread.
    CoreBudget& cores = CoreBudget::Machine();
    int taken = 0;
    while (cores.tryTake()) ++taken;
    const std::vector<float> inline_ = Render(midi, four, &parts);
    for (int i = 0; i < taken; ++i) cores.release();
    ASSERT_EQ(inline_.size(), threaded.size());
    EXPECT_TRUE(std::memcmp(inline_.data(), threaded.data(), threaded.size() * sizeof(float)) == 0);
}

// A natural ending waits for the held voices of every part: the split stream ends where the
// one-synthesiser stream does (within the block the silence is judged by).
TEST_F(SplitRender, NaturalEndingCountsTheVoicesOfEveryPart) {
    const std::string midi = std::string(QUAVREL_SOURCE_DIR) + "/examples/spring_waltz.mid";
    SplitRules whole;
    int parts = 0;
    const std::vector<float> one = Render(midi, whole, &parts, Ending::Natural);
    const std::vector<float> split = Render(midi, FourParts(), &parts, Ending::Natural);
    EXPECT_GT(parts, 1);
    const long frames = static_cast<long>(one.size() / 2), splitFrames = static_cast<long>(split.size() / 2);
    EXPECT_NEAR(splitFrames, frames, 1024) << frames << " frames whole, " << splitFrames << " split";
}

}  // namespace
}  // namespace quavrel
