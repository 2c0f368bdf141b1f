// SPDX-License-Identifier: GPL-3.0-or-later
// The preset survey of a SoundFont (names and the keys each preset sounds) against fluidsynth
// itself: a key counts as covered when a note-on of it starts a voice there.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/synth/fluid_support.h"
#include "platform/synth/sf2_presets.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel::variants_test {
namespace {

const std::string SystemFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct FluidPreset {
    int bank = 0, program = 0;
    std::string name;
    std::bitset<128> keys;
    bool operator<(const FluidPreset& o) const { return std::tie(bank, program, name) < std::tie(o.bank, o.program, o.name); }
};

// Every preset of `path` as fluidsynth lists it, each key it starts a voice for at any of a
// few velocities.
std::vector<FluidPreset> FluidPresets(const std::string& path) {
    PrepareFluidSynth();
    FluidSettingsPtr settings(new_fluid_settings());
    fluid_settings_setint(settings.get(), "synth.polyphony", 4096);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    FluidSynthPtr synth(new_fluid_synth(settings.get()));
    const int id = fluid_synth_sfload(synth.get(), path.c_str(), 0);
    EXPECT_NE(id, FLUID_FAILED);
    fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth.get(), id);
    std::vector<FluidPreset> presets;
    if (!font) return presets;
    fluid_sfont_iteration_start(font);
    while (fluid_preset_t* p = fluid_sfont_iteration_next(font))
        presets.push_back({fluid_preset_get_banknum(p), fluid_preset_get_num(p), fluid_preset_get_name(p), {}});
    std::vector<fluid_voice_t*> voices(8192);
    std::vector<float> scratch(2 * 128);
    for (FluidPreset& preset : presets) {
        fluid_synth_program_select(synth.get(), 0, id, preset.bank, preset.program);
        for (int key = 0; key < 128; ++key)
            for (int velocity : {1, 64, 127}) {
                fluid_synth_noteon(synth.get(), 0, key, velocity);
                std::fill(voices.begin(), voices.end(), nullptr);
                fluid_synth_get_voicelist(synth.get(), voices.data(), static_cast<int>(voices.size()), -1);
                if (voices.front() != nullptr) preset.keys.set(static_cast<std::size_t>(key));
                fluid_synth_all_sounds_off(synth.get(), -1);
                // Stopped voices are freed by the next block the synthesiser renders.
                fluid_synth_write_float(synth.get(), 128, scratch.data(), 0, 2, scratch.data(), 1, 2);
            }
    }
    std::sort(presets.begin(), presets.end());
    return presets;
}

std::vector<FluidPreset> OurPresets(const std::string& path) {
    const SoundFontPresets read = ReadSoundFontPresets(path);
    EXPECT_TRUE(read.ok) << read.error;
    std::vector<FluidPreset> presets;
    for (const SoundFontPreset& p : read.presets) presets.push_back({p.bank, p.program, p.name, p.keys});
    std::sort(presets.begin(), presets.end());
    return presets;
}

void ExpectSame(const std::vector<FluidPreset>& ours, const std::vector<FluidPreset>& fluid) {
    ASSERT_EQ(ours.size(), fluid.size());
    for (std::size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(fluid[i].name);
        EXPECT_EQ(ours[i].bank, fluid[i].bank);
        EXPECT_EQ(ours[i].program, fluid[i].program);
        EXPECT_EQ(ours[i].name, fluid[i].name);
        EXPECT_EQ(ours[i].keys, fluid[i].keys);
    }
}

struct FontCase {
    const char* name;
    test::Sf2Preset preset;
    // fluidsynth (2.3) sounds a local zone without a key range on every key, leaving the
    // global zone's range aside; the survey gives it the global range, as the format's
    // defaults say: it may count fewer keys than sound, never more.
    bool withinFluid = false;
};

TEST(SoundFontPresets, KeyCoverageIsWhatFluidsynthSounds) {
    const std::vector<FontCase> cases = {
        {"WholeKeyboard", {"All", 0, 0}},
        {"HoleInTheMiddle", {"Holes", 0, 33, false, 0, {{0, 40}, {60, 127}}}},
        {"LowOctaveMissing", {"High Bass", 0, 34, false, 0, {{36, 127}}}},
        {"PresetRangeNarrowsInstrument", {"Narrow", 0, 5, false, 0, {{20, 90}}, test::KeyRange{50, 100}}},
        {"GlobalZoneGivesItsRange", {"Global", 0, 7, false, 0, {}, std::nullopt, test::KeyRange{48, 72}}, true},
        {"GlobalRangeOverriddenByOwn", {"Own Range", 0, 8, false, 0, {{10, 20}}, std::nullopt, test::KeyRange{48, 72}}},
        {"DrumKitOfTwoKeys", {"Kit", 128, 0, true, 0, {{36, 36}, {38, 38}}}},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::Sf2Spec spec;
        spec.presets = {c.preset};
        test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont(spec));
        const std::vector<FluidPreset> ours = OurPresets(dir.file("font.sf2"));
        const std::vector<FluidPreset> fluid = FluidPresets(dir.file("font.sf2"));
        ASSERT_EQ(ours.size(), 1u);
        ASSERT_EQ(fluid.size(), 1u);
        if (c.withinFluid) {
            EXPECT_TRUE((ours.front().keys & ~fluid.front().keys).none());
            EXPECT_EQ(ours.front().keys.count(), 25u);
        } else {
            ExpectSame(ours, fluid);
        }
    }
}

TEST(SoundFontPresets, CompressedFontHasTheSameTables) {
    test::TempDir dir;
    test::Sf2Spec spec;
    spec.compressed = true;
    spec.presets = {{"Holes", 0, 33, false, 0, {{0, 40}, {60, 127}}}, {"Kit", 128, 0, true}};
    test::WriteFileBytes(dir.file("font.sf3"), test::MakeSoundFont(spec));
    ExpectSame(OurPresets(dir.file("font.sf3")), FluidPresets(dir.file("font.sf3")));
}

TEST(SoundFontPresets, SystemGeneralMidiFontAsFluidsynthListsIt) {
    if (!std::filesystem::exists(SystemFont)) GTEST_SKIP() << SystemFont << " is not installed (fluid-soundfont-gm)";
    ExpectSame(OurPresets(SystemFont), FluidPresets(SystemFont));
}

TEST(SoundFontPresets, RefusesWhatIsNoSoundFont) {
    test::TempDir dir;
    const std::string font = test::MakeSoundFont();
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"Empty", ""},
        {"Text", "this is no SoundFont at all"},
        {"CutInsideThePresetTables", font.substr(0, font.size() - 200)},
        {"Missing", std::string()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.file(std::string(name) + ".sf2");
        if (std::string(name) != "Missing") test::WriteFileBytes(path, bytes);
        const SoundFontPresets read = ReadSoundFontPresets(path);
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.empty());
        EXPECT_TRUE(read.presets.empty());
    }
    // A well-formed font without a preset: refused for what it lacks, not as damaged.
    test::Sf2Spec none;
    none.presets = {};
    test::WriteFileBytes(dir.file("none.sf2"), test::MakeSoundFont(none));
    const SoundFontPresets read = ReadSoundFontPresets(dir.file("none.sf2"));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "The SoundFont has no presets");
}

}  // namespace
}  // namespace quavrel::variants_test
