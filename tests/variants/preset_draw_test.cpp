// SPDX-License-Identifier: GPL-3.0-or-later
// The draw over many seeds: a preset that lacks a key a part plays is never drawn for it, the
// presets that cover it all are, and a drum part only ever gets a kit.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/variants/preset_draw.h"
#include "engine/variants/soundfont_pool.h"
#include "platform/synth/midi_song.h"
#include "platform/synth/smf_parser.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::variants_test {
namespace {

constexpr int Seeds = 300;
const std::string Sha = "3f2a9c0d1e4b5a69788796a5b4c3d2e1f00112233445566778899aabbccddeeff";

class PresetDraw : public ::testing::Test {
protected:
    void SetUp() override {
        test::Sf2Spec main;
        main.presets = {{"Main Bass", 0, 33}, {"Main Piano", 0, 0}, {"Main Kit", 128, 0, true}};
        test::WriteFileBytes(dir.file("main.sf2"), test::MakeSoundFont(main));
        // The pool's only other bass lacks the low octave; its kit and piano cover everything.
        test::Sf2Spec pool;
        pool.presets = {{"High Bass", 0, 34, false, 0, {{36, 127}}}, {"Pool Kit", 128, 25, true}, {"Pool Piano", 0, 1}};
        test::WriteFileBytes(dir.file("pool.sf2"), test::MakeSoundFont(pool));
        TConfig config;
        config.soundfont = dir.file("main.sf2");
        config.poolfonts = {dir.file("pool.sf2")};
        std::string error;
        pool_ = SoundFontPool::Load(config, error);
        ASSERT_TRUE(pool_) << error;
    }

    // Which preset names each channel gets over the seeds, for a bass playing `lowKey`..`lowKey + 4`.
    std::map<int, std::set<std::string>> drawnNames(int lowKey) {
        test::MidiTrack t;
        t.program(0, 1, 33).program(0, 0, 0);
        for (int k = 0; k < 5; ++k)
            t.noteOn(0, 1, lowKey + k).noteOn(0, 0, 60 + k).noteOn(0, 9, 36).noteOff(240, 1, lowKey + k).noteOff(0, 0, 60 + k).noteOff(0, 9, 36);
        test::WriteFileBytes(dir.file("piece.mid"), test::MakeMidiFile(0, 480, {t}));
        const MidiParseResult parsed = ReadMidiFile(dir.file("piece.mid"));
        EXPECT_TRUE(parsed.song) << parsed.error;
        std::map<int, std::set<std::string>> names;
        if (!parsed.song) return names;
        const std::vector<PresetUse> uses = PresetUses(*parsed.song);
        EXPECT_EQ(uses.size(), 3u);
        for (int seed = 0; seed < Seeds; ++seed)
            for (int variant = 1; variant <= 2; ++variant)
                for (const DrawnPreset& d : DrawPresets(uses, *pool_, static_cast<std::uint64_t>(seed), Sha, variant)) {
                    EXPECT_TRUE(d.drawn);
                    names[d.use.songChannel].insert(d.name);
                }
        return names;
    }

    test::TempDir dir;
    std::shared_ptr<const SoundFontPool> pool_;
};

TEST_F(PresetDraw, APresetLackingAPlayedKeyIsNeverDrawn) {
    const auto names = drawnNames(28);  // the bass plays E1..G#1, below High Bass's range
    EXPECT_EQ(names.at(1), (std::set<std::string>{"Main Bass"}));
    EXPECT_EQ(names.at(0), (std::set<std::string>{"Main Piano", "Pool Piano"}));
    EXPECT_EQ(names.at(9), (std::set<std::string>{"Main Kit", "Pool Kit"}));
}

TEST_F(PresetDraw, APresetCoveringEveryPlayedKeyIsAmongTheDraws) {
    const auto names = drawnNames(40);  // the same bass an octave up: High Bass covers it
    EXPECT_EQ(names.at(1), (std::set<std::string>{"Main Bass", "High Bass"}));
}

TEST_F(PresetDraw, APartWithoutCandidateKeepsTheMainFontsPreset) {
    test::MidiTrack t;
    t.program(0, 2, 80).noteOn(0, 2, 60).noteOff(240, 2, 60);  // a synth lead: no such family in the pool
    test::WriteFileBytes(dir.file("lead.mid"), test::MakeMidiFile(0, 480, {t}));
    const MidiParseResult parsed = ReadMidiFile(dir.file("lead.mid"));
    ASSERT_TRUE(parsed.song) << parsed.error;
    const auto draws = DrawPresets(PresetUses(*parsed.song), *pool_, 1, Sha, 1);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FALSE(draws.front().drawn);
    EXPECT_EQ(draws.front().candidates, 0u);
    EXPECT_TRUE(OverrideFor(draws, *pool_)->choices().empty());
}

}  // namespace
}  // namespace quavrel::variants_test
