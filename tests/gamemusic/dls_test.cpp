// SPDX-License-Identifier: GPL-3.0-or-later
// DLS collections, which the system's fluidsynth reads through libinstpatch: as the chosen
// SoundFont, beside a MIDI file, and embedded in an RMID file (loaded through an anonymous
// in-memory file, never a file on disk).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

std::string U16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string U32(std::uint32_t v) { return U16(static_cast<int>(v & 0xFFFF)) + U16(static_cast<int>(v >> 16)); }
std::string Riff(const std::string& id, const std::string& payload) {
    return id + U32(static_cast<std::uint32_t>(payload.size())) + payload + (payload.size() % 2 ? std::string(1, '\0') : "");
}
std::string List(const std::string& type, const std::string& payload) { return Riff("LIST", type + payload); }

// A DLS level 1 collection of one melodic instrument, bank 0 program `program`: a looped
// 440 Hz sine (unity key 69) over the whole keyboard.
std::string MakeDls(int program) {
    constexpr int Rate = 44100, LoopFrames = 2205;
    std::string pcm;
    for (int i = 0; i < 2 * LoopFrames; ++i)
        pcm += U16(static_cast<std::int16_t>(std::lround(std::sin(2 * std::numbers::pi * 440.0 * i / Rate) * 16000)));
    const std::string wsmp = U32(20) + U16(69) + U16(0) + U32(0) + U32(0) + U32(1) +  // one loop
                             U32(16) + U32(0) + U32(LoopFrames) + U32(LoopFrames);
    const std::string region = List("rgn ", Riff("rgnh", U16(0) + U16(127) + U16(0) + U16(127) + U16(0) + U16(0)) +
                                                 Riff("wsmp", wsmp) +
                                                 Riff("wlnk", U16(0) + U16(0) + U32(1) + U32(0)));
    const std::string instrument =
        List("ins ", Riff("insh", U32(1) + U32(0) + U32(static_cast<std::uint32_t>(program))) + List("lrgn", region) +
                         List("INFO", Riff("INAM", std::string("DLS Sine\0", 9))));
    const std::string fmt = U16(1) + U16(1) + U32(Rate) + U32(Rate * 2) + U16(2) + U16(16);
    const std::string wave = List("wave", Riff("fmt ", fmt) + Riff("wsmp", wsmp) + Riff("data", pcm));
    const std::string body = "DLS " + Riff("colh", U32(1)) + Riff("vers", U32(0) + U32(0)) + List("lins", instrument) +
                             Riff("ptbl", U32(8) + U32(1) + U32(0)) + List("wvpl", wave) +
                             List("INFO", Riff("INAM", std::string("Test DLS\0", 9)));
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

// One second of bank 0 program 5.
std::string Program5() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 5).noteOn(0, 0, 69).noteOff(960, 0, 69);
    return test::MakeMidiFile(0, 480, {t});
}

float Peak(TMIDIReader& reader) {
    float peak = 0.0f;
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    while (!reader.ReadBlock(data, bytes)) {
        const auto* f = reinterpret_cast<const float*>(data);
        for (std::size_t i = 0; i < bytes / sizeof(float); ++i) peak = std::max(peak, std::abs(f[i]));
    }
    return peak;
}

class DlsFonts : public ::testing::Test {
protected:
    void TearDown() override { FreeAudio(); }
    test::TempDir dir;
};

TEST_F(DlsFonts, AreAcceptedAsTheChosenSoundFont) {
    test::WriteFileBytes(dir.file("sine.dls"), MakeDls(5));
    ASSERT_TRUE(LoadSoundFont(dir.file("sine.dls"))) << SoundFontError();
    EXPECT_EQ(GetSoundFontDescription(), "Description: Test DLS");
    test::WriteFileBytes(dir.file("a.mid"), Program5());
    TMIDIReader reader(dir.file("a.mid"), 44100, false);
    ASSERT_TRUE(reader.Opened()) << reader.ErrorText();
    EXPECT_GT(Peak(reader), 0.01f);
    EXPECT_TRUE(reader.SoundFontNotes().empty()) << reader.SoundFontNotes().front();
}

struct PlaceCase {
    const char* name;
    bool embedded;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class DlsOwnFont : public DlsFonts, public ::testing::WithParamInterface<PlaceCase> {};

// The file's own DLS plays the program the chosen SoundFont lacks.
TEST_P(DlsOwnFont, PlaysWhatTheChosenFontLacks) {
    test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
    ASSERT_TRUE(LoadSoundFont(dir.file("test.sf2"))) << SoundFontError();
    std::string path;
    if (GetParam().embedded) {
        // Bank offset 0: the collection answers bank 0 itself.
        std::string dls = MakeDls(5);
        const std::string body = "RMID" + Riff("data", Program5()) + Riff("DBNK", U16(0)) + dls;
        path = dir.file("game.rmi");
        test::WriteFileBytes(path, "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body);
    } else {
        test::WriteFileBytes(dir.file("song.dls"), MakeDls(5));
        path = dir.file("song.mid");
        test::WriteFileBytes(path, Program5());
    }
    const auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    TMIDIReader reader(path, 44100, false);
    ASSERT_TRUE(reader.Opened()) << reader.ErrorText();
    EXPECT_GT(Peak(reader), 0.01f);
    const auto notes = reader.SoundFontNotes();
    EXPECT_TRUE(notes.empty()) << notes.front();
    EXPECT_EQ(reader.SoundFontsUsed().size(), 2u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before) << "no file was written";
}

INSTANTIATE_TEST_SUITE_P(Places, DlsOwnFont,
                         ::testing::Values(PlaceCase{"BesideTheFile", false}, PlaceCase{"EmbeddedInRmid", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    bool embedded;
    const char* note;  // how the note starts
};

class BrokenOwnFont : public DlsFonts, public ::testing::WithParamInterface<BrokenCase> {};

// A file's own font that does not load is named once, as what it is, and the file plays without it.
TEST_P(BrokenOwnFont, IsNamedInTheNote) {
    test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
    ASSERT_TRUE(LoadSoundFont(dir.file("test.sf2"))) << SoundFontError();
    const std::string broken = "RIFF" + U32(12) + "DLS " + Riff("junk", "abcd");
    std::string path;
    if (GetParam().embedded) {
        const std::string body = "RMID" + Riff("data", Program5()) + broken;
        path = dir.file("game.rmi");
        test::WriteFileBytes(path, "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body);
    } else {
        test::WriteFileBytes(dir.file("song.dls"), broken);
        path = dir.file("song.mid");
        test::WriteFileBytes(path, Program5());
    }
    TMIDIReader reader(path, 44100, false);
    ASSERT_TRUE(reader.Opened()) << reader.ErrorText();
    EXPECT_GT(Peak(reader), 0.01f);  // the chosen font plays
    const auto notes = reader.SoundFontNotes();
    ASSERT_FALSE(notes.empty());
    EXPECT_TRUE(notes.front().starts_with(GetParam().note)) << notes.front();
    EXPECT_NE(notes.front().find("played without it"), std::string::npos) << notes.front();
}

INSTANTIATE_TEST_SUITE_P(Places, BrokenOwnFont,
                         ::testing::Values(BrokenCase{"BesideTheFile", false, "the SoundFont song.dls did not load ("},
                                           BrokenCase{"EmbeddedInRmid", true, "the DLS embedded in game.rmi did not load ("}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel
