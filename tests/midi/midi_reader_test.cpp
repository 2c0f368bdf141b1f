// SPDX-License-Identifier: GPL-3.0-or-later
// TMIDIReader opened for rendering: stream format, block reading to the end and past it,
// progress, timing of events, effects switch, sample rates, file types.
#include <gtest/gtest.h>

#include <set>

#include "midi_fixtures.h"
#include "platform/dsp/end_fade.h"
#include "platform/synth/audio_error.h"

namespace quavrel::test {
namespace {

constexpr std::uint16_t Ppqn = 480;

std::string OneNote(std::uint32_t startTicks = 0, std::uint32_t lengthTicks = 960, int program = 0) {
    MidiTrack t;
    t.program(0, 0, program).noteOn(startTicks, 0, 69).noteOff(lengthTicks, 0, 69);
    return MakeMidiFile(0, Ppqn, {t});
}

TEST_F(MidiSourceTest, RenderStreamFormatAndLength) {
    TMIDIReader r(write("a.mid", OneNote()), 22050, true);
    ASSERT_TRUE(r.Opened()) << r.ErrorText();
    EXPECT_EQ(r.GetFormatTag(), 1);
    EXPECT_EQ(r.GetChannels(), 2);
    EXPECT_EQ(r.GetSampleRate(), 22050);
    EXPECT_EQ(r.GetBitsPerSample(), 16);       // what outputs following the source get
    EXPECT_EQ(r.GetSampleFormatCode(), 16);    // the blocks are float
    EXPECT_EQ(r.GetLength(), 22050 * 8);  // one second of float stereo
    EXPECT_EQ(r.GetDuration(), 1);
    EXPECT_TRUE(r.ErrorText().empty());
}

TEST_F(MidiSourceTest, ReadsBlocksToTheEndAndStaysEnded) {
    TMIDIReader r(write("a.mid", OneNote(0, 4800)), 44100, true);  // 5 s
    ASSERT_TRUE(r.Opened());
    std::int64_t total = 0;
    int lastProgress = 0;
    std::set<const std::uint8_t*> buffers;
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 0;
    while (!r.ReadBlock(data, bytes)) {
        EXPECT_LE(bytes, TMIDIReader::BlockBytes);
        EXPECT_EQ(bytes % 8, 0u);
        EXPECT_GE(r.GetProgress(), lastProgress);
        // 100 only with the last block.
        const int expected = static_cast<int>(static_cast<double>(total + bytes) / r.GetLength() * 100);
        EXPECT_EQ(r.GetProgress(), total + static_cast<std::int64_t>(bytes) == r.GetLength() ? 100 : std::min(expected, 99));
        lastProgress = r.GetProgress();
        buffers.insert(data);
        total += static_cast<std::int64_t>(bytes);
    }
    EXPECT_EQ(total, r.GetLength());
    EXPECT_EQ(r.GetProgress(), 100);
    EXPECT_EQ(buffers.size(), 1u) << "every block comes from the one read buffer";
    for (int i = 0; i < 3; ++i) {
        data = reinterpret_cast<const std::uint8_t*>(1);
        bytes = 99;
        EXPECT_TRUE(r.ReadBlock(data, bytes));
        EXPECT_EQ(bytes, 0u);
    }
}

TEST_F(MidiSourceTest, ReaderThatDidNotOpenReadsAsEnded) {
    TMIDIReader r(write("bad.mid", "not midi"), 44100, true);
    ASSERT_FALSE(r.Opened());
    EXPECT_EQ(r.GetDuration(), 0);
    const std::uint8_t* data = nullptr;
    std::size_t bytes = 1;
    EXPECT_TRUE(r.ReadBlock(data, bytes));
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(r.ReadBlock(data, bytes));
}

TEST_F(MidiSourceTest, InfoAndRenderAgreeOnDuration) {
    const std::string path = write("a.mid", OneNote(480, 2400 + 7));
    TMIDIReader info(path, TMIDIReader::ForInfo{});
    TMIDIReader render(path, 44100, false);
    ASSERT_TRUE(info.Opened());
    ASSERT_TRUE(render.Opened());
    EXPECT_EQ(info.GetDuration(), 3);
    EXPECT_EQ(render.GetDuration(), info.GetDuration());
    EXPECT_EQ(render.GetLength(), info.GetLength());
}

TEST_F(MidiSourceTest, SampleRateLimits) {
    const std::string path = write("a.mid", OneNote());
    for (int rate : {8000, 11025, 96000}) {
        TMIDIReader r(path, rate, false);
        ASSERT_TRUE(r.Opened()) << rate;
        EXPECT_EQ(r.GetLength(), std::int64_t{rate} * 8);
        EXPECT_EQ(static_cast<std::int64_t>(RenderAll(r).size()) * 4, std::int64_t{rate} * 8);
    }
    for (int rate : {0, 7999, 96001}) {
        TMIDIReader r(path, rate, false);
        EXPECT_FALSE(r.Opened()) << rate;
        EXPECT_NE(r.ErrorText().find("sample rate"), std::string::npos);
        EXPECT_EQ(AudioErrorCode(), static_cast<int>(AudioError::Unsupported));
    }
}

TEST_F(MidiSourceTest, FileTypeIsTheUpperCaseExtension) {
    const std::string smf = OneNote();
    const std::string sub = dir_.file("folder.with.dots");
    std::filesystem::create_directory(sub);
    const struct {
        std::string path;
        std::string type;
    } cases[] = {{write("song.mid", smf), "MID"},      {write("song.Kar", smf), "KAR"},
                 {write("song.rmid", smf), "RMID"},    {write("noextension", smf), ""},
                 {sub + "/noext", ""},                 {write("trailingdot.", smf), ""}};
    WriteFileBytes(sub + "/noext", smf);
    for (const auto& c : cases) {
        TMIDIReader r(c.path, TMIDIReader::ForInfo{});
        EXPECT_TRUE(r.Opened()) << c.path;  // the extension does not decide what is read
        EXPECT_EQ(r.GetFileType(), c.type) << c.path;
    }
}

TEST_F(MidiSourceTest, EventsSoundAtTheirSamplePosition) {
    // A note at exactly 1 s (tick 960) starts within one 64-frame synthesis block.
    const auto s = RenderMidi(write("late.mid", OneNote(960, 480)), 44100, false);
    const long first = FirstSoundFrame(s);
    EXPECT_GE(first, 44100);
    EXPECT_LT(first, 44100 + 64);
}

TEST_F(MidiSourceTest, RendersTheProgramAndPitchAsked) {
    // Program 1 of the test font is the sine an octave up: twice the zero crossings.
    const auto low = RenderMidi(write("p0.mid", OneNote(0, 960, 0)));
    const auto high = RenderMidi(write("p1.mid", OneNote(0, 960, 1)));
    const int zl = ZeroCrossings(low, 4410, 44100 - 4410);
    const int zh = ZeroCrossings(high, 4410, 44100 - 4410);
    EXPECT_NEAR(zl, 2 * 440 * 0.8, 4);
    EXPECT_NEAR(zh, 2 * 880 * 0.8, 4);
}

TEST_F(MidiSourceTest, RenderIsRepeatable) {
    const std::string path = write("a.mid", OneNote());
    EXPECT_EQ(RenderMidi(path, 44100, true), RenderMidi(path, 44100, true));
}

TEST_F(MidiSourceTest, EffectsSwitchAddsReverbAndChorus) {
    MidiTrack t;
    t.control(0, 0, 91, 127).control(0, 0, 93, 127).noteOn(0, 0, 69).noteOff(240, 0, 69).endOfTrack(720);
    const std::string path = write("fx.mid", MakeMidiFile(0, Ppqn, {t}));
    const auto dry = RenderMidi(path, 44100, false);
    const auto wet = RenderMidi(path, 44100, true);
    ASSERT_EQ(dry.size(), wet.size());
    EXPECT_NE(dry, wet);
    // After the note's release only the reverb tail is left.
    const std::size_t tailFrom = 2 * 44100 * 6 / 10;
    EXPECT_EQ(Peak(dry, tailFrom), 0);
    EXPECT_GT(Peak(wet, tailFrom), 30);
}

TEST_F(MidiSourceTest, OutputEndsAtTheLastEventEvenWithNotesSounding) {
    MidiTrack t;
    t.noteOn(0, 0, 69).noteOn(0, 0, 72).control(480, 0, 64, 127).endOfTrack(480);  // held by the pedal too
    TMIDIReader r(write("held.mid", MakeMidiFile(0, Ppqn, {t})), 44100, true);
    ASSERT_TRUE(r.Opened());
    const auto s = RenderAll(r);
    EXPECT_EQ(s.size(), 44100u * 2);
    // Still sounding until the short end fade, which ends the stream at silence.
    const std::size_t fade = 2 * static_cast<std::size_t>(EndFade(44100, 2).fadeFrames());
    EXPECT_GT(Peak(s, s.size() - fade - 200, s.size() - fade), 1000) << "still sounding when the fade starts";
    EXPECT_EQ(Peak(s, s.size() - 2), 0);
}

TEST_F(MidiSourceTest, NeedsASoundFontToRender) {
    const std::string path = write("a.mid", OneNote());
    FreeAudio();
    TMIDIReader render(path, 44100, true);
    EXPECT_FALSE(render.Opened());
    EXPECT_NE(render.ErrorText().find("No SoundFont"), std::string::npos);
    TMIDIReader info(path, TMIDIReader::ForInfo{});
    EXPECT_TRUE(info.Opened()) << "the list needs no SoundFont";
}

}  // namespace
}  // namespace quavrel::test
