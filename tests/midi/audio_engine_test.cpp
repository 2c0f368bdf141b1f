// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide default SoundFont: description, presets, volume, replacement, and
// readers created concurrently on several threads.
#include <gtest/gtest.h>

#include <thread>

#include "midi_fixtures.h"
#include "platform/synth/audio_error.h"

namespace quavrel::test {
namespace {

std::string Note(int lengthTicks = 960) {
    MidiTrack t;
    t.noteOn(0, 0, 69).noteOff(lengthTicks, 0, 69);
    return MakeMidiFile(0, 480, {t});
}

TEST_F(MidiSourceTest, DescribesTheLoadedFont) {
    EXPECT_TRUE(SoundFontLoaded());
    EXPECT_EQ(GetSoundFontDescription(), "Description: Quavrel Test Sine");
    EXPECT_EQ(GetSoundFontPresets(), "Presets: 4");
    EXPECT_FLOAT_EQ(GetSoundFontVolume(), 1.0f);
    EXPECT_TRUE(SoundFontError().empty());
}

TEST_F(MidiSourceTest, NameAndPresetCountComeFromTheFile) {
    Sf2Spec spec;
    spec.name = "Caf\xE9 Orchestra";  // Latin-1, as older fonts have it
    spec.presets.resize(2);
    ASSERT_TRUE(LoadSoundFont(write("latin1.sf2", MakeSoundFont(spec))));
    EXPECT_EQ(GetSoundFontDescription(), "Description: Caf\xC3\xA9 Orchestra");
    EXPECT_EQ(GetSoundFontPresets(), "Presets: 2");
}

TEST_F(MidiSourceTest, WithoutAFont) {
    FreeAudio();
    EXPECT_FALSE(SoundFontLoaded());
    EXPECT_EQ(GetSoundFontDescription(), "SoundFont not found!");
    EXPECT_EQ(GetSoundFontPresets(), "N/A");
    EXPECT_EQ(GetSoundFontVolume(), 0.0f);
    EXPECT_FALSE(SetSoundFontVolume(0.5f));
}

struct BadFont {
    const char* name;
    std::function<std::string(const std::string& good)> make;  // "" = no file at all
    AudioError code;
};

TEST_F(MidiSourceTest, ReplacingWithABadFileKeepsTheFontBefore) {
    const std::string good = MakeSoundFont();
    const BadFont cases[] = {
        {"missing", [](const std::string&) { return std::string(); }, AudioError::FileOpen},
        {"empty", [](const std::string&) { return std::string(" "); }, AudioError::FileFormat},
        {"wave_file", [](const std::string& g) { return "RIFF" + g.substr(4, 4) + "WAVE" + g.substr(12); },
         AudioError::FileFormat},
        {"truncated", [](const std::string& g) { return g.substr(0, g.size() / 2); }, AudioError::FileFormat},
        {"no_presets", [](const std::string& g) { return g.substr(0, g.find("phdr")) + "xxxx" + g.substr(g.find("phdr") + 4); },
         AudioError::FileFormat},
    };
    ASSERT_TRUE(LoadSoundFont(fontPath_));
    const std::string description = GetSoundFontDescription();
    const std::string presets = GetSoundFontPresets();
    const std::string note = write("a.mid", Note());
    const auto expected = RenderMidi(note);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.make(good);
        const std::string path = dir_.file(std::string(c.name) + ".sf2");
        if (!bytes.empty()) WriteFileBytes(path, bytes);
        EXPECT_FALSE(LoadSoundFont(path));
        EXPECT_EQ(AudioErrorCode(), static_cast<int>(c.code));
        EXPECT_FALSE(SoundFontError().empty());
        // The font before stays bound: same description, and new readers still sound.
        EXPECT_TRUE(SoundFontLoaded());
        EXPECT_EQ(GetSoundFontDescription(), description);
        EXPECT_EQ(GetSoundFontPresets(), presets);
        EXPECT_EQ(RenderMidi(note), expected);
    }
    // The next good load clears the error.
    ASSERT_TRUE(LoadSoundFont(fontPath_));
    EXPECT_TRUE(SoundFontError().empty());
}

TEST_F(MidiSourceTest, CutSoundFontsAreRefusedCleanly) {
    // Every cut of a valid font, uncompressed and compressed (inside the Ogg streams too):
    // refused by our own check before the synthesiser reads it.
    Sf2Spec compressed;
    compressed.compressed = true;
    for (const std::string& good : {MakeSoundFont(), MakeSoundFont(compressed)}) {
        const std::string path = dir_.file("cut.sf2");
        for (std::size_t n = 0; n < good.size(); n += 97) {
            WriteFileBytes(path, good.substr(0, n));
            EXPECT_FALSE(LoadSoundFont(path)) << n;
            EXPECT_TRUE(SoundFontLoaded()) << "the fixture's font stays bound";
        }
    }
}

TEST_F(MidiSourceTest, VolumeAppliesToStreamsCreatedAfterwards) {
    const std::string path = write("a.mid", Note());
    TMIDIReader before(path, 44100, false);
    EXPECT_TRUE(SetSoundFontVolume(0.5f));
    EXPECT_FLOAT_EQ(GetSoundFontVolume(), 0.5f);
    TMIDIReader after(path, 44100, false);
    const int full = Peak(RenderAll(before));
    const int half = Peak(RenderAll(after));
    ASSERT_GT(full, 1000);
    EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.02);

    EXPECT_FALSE(SetSoundFontVolume(1.5f));
    EXPECT_FALSE(SetSoundFontVolume(-0.1f));
    EXPECT_FLOAT_EQ(GetSoundFontVolume(), 0.5f);
    EXPECT_TRUE(SetSoundFontVolume(0.0f));
    EXPECT_EQ(Peak(RenderMidi(path)), 0);

    // A newly loaded font starts at its own volume.
    ASSERT_TRUE(LoadSoundFont(fontPath_));
    EXPECT_FLOAT_EQ(GetSoundFontVolume(), 1.0f);
}

TEST_F(MidiSourceTest, OpenReaderKeepsItsFontWhenTheDefaultIsReplaced) {
    const std::string path = write("a.mid", Note());
    const auto expected = RenderMidi(path);
    TMIDIReader open(path, 44100, false);
    EXPECT_FALSE(LoadSoundFont(dir_.file("missing.sf2")));
    EXPECT_EQ(RenderAll(open), expected);
}

TEST_F(MidiSourceTest, ReadersOnSeveralThreadsAtOnce) {
    // One synthesiser per reader, sharing the font's samples: concurrent creation and
    // rendering give exactly what one thread alone gives.
    MidiTrack t;
    t.control(0, 0, 91, 100);
    for (int i = 0; i < 8; ++i) t.noteOn(0, 0, 60 + i).noteOn(0, 9, 36 + i).noteOff(240, 0, 60 + i);
    const std::string path = write("busy.mid", MakeMidiFile(0, 480, {t}));
    const auto expected = RenderMidi(path, 32000, true);
    constexpr int Threads = 4;
    std::vector<std::vector<std::int16_t>> results(Threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < Threads; ++i)
        workers.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round) {
                TMIDIReader r(path, 32000, true);
                results[i] = r.Opened() ? RenderAll(r) : std::vector<std::int16_t>{};
            }
        });
    for (auto& w : workers) w.join();
    for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace quavrel::test
