// SPDX-License-Identifier: GPL-3.0-or-later
// Compressed (version 3) SoundFonts, whose samples are Ogg Vorbis streams: described,
// loaded and rendered like uncompressed ones; damaged ones refused with their reason
// before the synthesiser reads them.
#include <gtest/gtest.h>

#include <functional>

#include "midi_fixtures.h"
#include "platform/synth/audio_error.h"

namespace quavrel::test {
namespace {

std::uint32_t Get32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

void Put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Offsets into a font made by MakeSoundFont.
std::size_t SampleDataAt(const std::string& font) { return font.find("smpl") + 8; }
std::size_t FirstSampleHeaderAt(const std::string& font) { return font.find("shdr") + 8; }
std::size_t IfilAt(const std::string& font) { return font.find("ifil") + 8; }

std::string Sf3() {
    Sf2Spec spec;
    spec.compressed = true;
    return MakeSoundFont(spec);
}

// The same font with an odd amount of sample data and no pad byte after it, as some
// writers of compressed fonts leave it: the next chunk starts right after the data.
std::string WithoutPadByte(std::string font) {
    const std::size_t smpl = font.find("smpl"), sdta = font.find("sdta") - 8;
    const std::uint32_t len = Get32(font, smpl + 4);
    const int change = len % 2 ? -1 : 1;  // drop the pad byte, or make the data odd
    if (change < 0) font.erase(smpl + 8 + len, 1);
    else font.insert(smpl + 8 + len, 1, '\x7F');
    Put32(font, smpl + 4, len + (change > 0 ? 1 : 0));
    Put32(font, sdta + 4, Get32(font, sdta + 4) + change);
    Put32(font, 4, Get32(font, 4) + change);
    return font;
}

std::string Note(int key, int ticks) {
    MidiTrack t;
    t.noteOn(0, 0, key).noteOff(ticks, 0, key);
    return MakeMidiFile(0, 480, {t});
}

TEST_F(MidiSourceTest, CompressedFontIsDescribedWhateverItsName) {
    const std::string sf3 = Sf3();
    for (const char* name : {"font.sf3", "compressed-inside.sf2", "odd-data.sf3"}) {
        SCOPED_TRACE(name);
        const std::string bytes = std::string(name) == "odd-data.sf3" ? WithoutPadByte(sf3) : sf3;
        ASSERT_TRUE(LoadSoundFont(write(name, bytes))) << SoundFontError();
        EXPECT_EQ(GetSoundFontDescription(), "Description: Quavrel Test Sine");
        EXPECT_EQ(GetSoundFontPresets(), "Presets: 4");
        EXPECT_GT(Peak(RenderMidi(write("a.mid", Note(69, 480)))), 1000);
    }
}

TEST_F(MidiSourceTest, CompressedFontRendersThePitchAndLengthOfTheUncompressedOne) {
    // Key 81 on a sample rooted at 69: 880 Hz for one second, through the decoded Ogg
    // Vorbis sample and its loop (the sample itself lasts 0.1 s).
    const std::string midi = write("a5.mid", Note(81, 960));
    const auto plain = RenderMidi(midi);
    ASSERT_TRUE(LoadSoundFont(write("font.sf3", Sf3()))) << SoundFontError();
    const auto compressed = RenderMidi(midi);
    ASSERT_EQ(compressed.size(), plain.size());
    EXPECT_EQ(compressed.size(), 2u * 44100);
    EXPECT_NEAR(ZeroCrossings(compressed, 4410, 44100 - 4410), 2 * 880 * 0.8, 4);
    EXPECT_NEAR(Peak(compressed, 2 * 4410), Peak(plain, 2 * 4410), Peak(plain) / 10) << "lossy, but as loud";
}

struct DamagedFont {
    const char* name;
    std::function<void(std::string& font)> damage;
    const char* reason;  // part of the error text
};

TEST_F(MidiSourceTest, DamagedCompressedFontsAreRefusedWithTheirReason) {
    const auto setSample = [](std::string& f, std::uint32_t start, std::uint32_t end) {
        Put32(f, FirstSampleHeaderAt(f) + 20, start);
        Put32(f, FirstSampleHeaderAt(f) + 24, end);
    };
    const auto dataSize = [](const std::string& f) { return Get32(f, SampleDataAt(f) - 4); };
    const DamagedFont cases[] = {
        {"truncated_in_the_samples", [](std::string& f) { f.resize(SampleDataAt(f) + 200); }, "truncated"},
        {"end_past_the_sample_data", [&](std::string& f) { setSample(f, 0, dataSize(f) + 1); },
         "compressed sample \"Sine\" lies outside the sample data"},
        {"start_past_the_sample_data", [&](std::string& f) { setSample(f, dataSize(f) + 10, dataSize(f) + 400); },
         "lies outside the sample data"},
        {"offsets_that_wrap_around", [&](std::string& f) { setSample(f, 0xFFFFFFF0u, 0xFFFFFFFFu); },
         "lies outside the sample data"},
        {"empty_sample", [&](std::string& f) { setSample(f, 100, 100); }, "lies outside the sample data"},
        {"start_after_end", [&](std::string& f) { setSample(f, 300, 100); }, "lies outside the sample data"},
        {"not_ogg_data", [](std::string& f) { f.replace(SampleDataAt(f), 4, "RIFF"); },
         "compressed sample \"Sine\" is not Ogg Vorbis data"},
        {"start_inside_a_stream", [&](std::string& f) { setSample(f, 1, Get32(f, FirstSampleHeaderAt(f) + 24)); },
         "is not Ogg Vorbis data"},
        {"compressed_samples_in_a_version_2_font", [](std::string& f) { f[IfilAt(f)] = 2; },
         "compressed sample (\"Sine\") but is not a version 3 file"},
        {"version_1_font", [](std::string& f) { f[IfilAt(f)] = 1; }, "version 1"},
        {"no_sample_list", [](std::string& f) { f.replace(f.find("shdr"), 4, "xxxx"); }, "no INFO, preset or sample list"},
        {"no_sample_data", [](std::string& f) { f.replace(f.find("smpl"), 4, "xxxx"); }, "lies outside the sample data"},
    };
    const std::string good = Sf3();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string font = good;
        c.damage(font);
        EXPECT_FALSE(LoadSoundFont(write(std::string(c.name) + ".sf3", font)));
        EXPECT_EQ(AudioErrorCode(), static_cast<int>(AudioError::FileFormat));
        EXPECT_NE(SoundFontError().find(c.reason), std::string::npos) << SoundFontError();
        EXPECT_TRUE(SoundFontLoaded()) << "the fixture's font stays bound";
    }
}

}  // namespace
}  // namespace quavrel::test
