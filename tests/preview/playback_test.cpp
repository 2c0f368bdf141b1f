// SPDX-License-Identifier: GPL-3.0-or-later
// Preview playback through the sound card layer, with SDL's dummy driver (real-time pacing,
// no sound card) or its disk driver (the device's output in a file): play, position,
// seek, stop, the musical state after a seek, and a machine without any audio device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "midi/midi_fixtures.h"
#include "platform/audio/audio_output.h"
#include "platform/synth/audio_error.h"
#include "support/recording_sink.h"
#include "support/scoped_env.h"

namespace quavrel::test {
namespace {

using namespace std::chrono_literals;

// Program 1 (an octave up: A4 sounds at 880 Hz) from the start; a note from 0 to 0.5 s;
// 60 bpm from 0.5 s; a second note from 1.5 s to 2.5 s, the end of the file.
std::string ProgramAndTempoPiece() {
    MidiTrack t;
    t.program(0, 0, 1).noteOn(0, 0, 69).noteOff(480, 0, 69).tempo(0, 1000000);
    t.noteOn(480, 0, 69).noteOff(480, 0, 69);
    return MakeMidiFile(0, 480, {t});
}

// A note held for `seconds` (120 bpm, 480 ticks per quarter: 960 ticks a second).
std::string HeldNote(int seconds) {
    MidiTrack t;
    t.noteOn(0, 0, 60).noteOff(static_cast<std::uint32_t>(960 * seconds), 0, 60);
    return MakeMidiFile(0, 480, {t});
}

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = dir_.file("test.sf2");
        WriteFileBytes(font_, MakeSoundFont());
    }
    void TearDown() override { FreeAudio(); }

    void start() {
        InitAudio(font_, &messages_);
        ASSERT_TRUE(SoundFontLoaded());
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.file(name);
        WriteFileBytes(path, bytes);
        return path;
    }
    static std::pair<int, int> Position(const TMIDIReader& reader) {
        int percent = -1, seconds = -1;
        reader.GetPlayPosition(percent, seconds);
        return {percent, seconds};
    }
    // Waits (at most `limit`) until the playback position has reached `percent`.
    static bool WaitForPercent(const TMIDIReader& reader, int percent, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (Position(reader).first >= percent) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    TempDir dir_;
    std::string font_;
    RecordingSink messages_;
};

TEST_F(PlaybackTest, PlaysSeeksAndStopsOnTheDummyDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    start();
    ASSERT_NE(PlaybackOutput(), nullptr);
    EXPECT_EQ(PlaybackOutput()->driver(), "dummy");
    EXPECT_FALSE(PlaybackOutput()->DeviceOpen()) << "an idle program holds no device";

    TMIDIReader reader(write("held.mid", HeldNote(20)), 44100, true);
    ASSERT_TRUE(reader.Opened());
    ASSERT_EQ(reader.GetDuration(), 20);
    EXPECT_EQ(Position(reader), std::make_pair(0, 0)) << "nothing played yet";

    reader.Play();
    EXPECT_TRUE(reader.Playing());
    EXPECT_TRUE(PlaybackOutput()->DeviceOpen());
    // The dummy device takes samples at the real rate: 1% (0.2 s) comes within seconds,
    // and the stream is far from its end.
    ASSERT_TRUE(WaitForPercent(reader, 1, 10s));
    EXPECT_LT(Position(reader).first, 50);

    reader.SeekPercent(50);
    auto [percent, seconds] = Position(reader);
    EXPECT_GE(percent, 50);
    EXPECT_LT(percent, 60);
    EXPECT_GE(seconds, 10);
    EXPECT_TRUE(reader.Playing()) << "a seek keeps playing";

    EXPECT_TRUE(reader.Stop());
    EXPECT_FALSE(reader.Playing());
    EXPECT_FALSE(PlaybackOutput()->DeviceOpen()) << "given back when nothing plays";
    const auto stopped = Position(reader);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Position(reader), stopped) << "a stopped stream does not move";

    // Seeks on the stopped stream land exactly: the timer would show these figures.
    reader.SeekPercent(50);
    EXPECT_EQ(Position(reader), std::make_pair(50, 10));
    reader.SeekPercent(100);
    EXPECT_EQ(Position(reader), std::make_pair(100, 20)) << "100 is the render stream's length";
    reader.SeekPercent(0);
    EXPECT_EQ(Position(reader), std::make_pair(0, 0));
    reader.SeekPercent(250);
    EXPECT_EQ(Position(reader).first, 100) << "clamped";

    // Played from the end the stream stays at its end.
    reader.Play();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Position(reader), std::make_pair(100, 20));
    EXPECT_TRUE(messages_.shown.empty());
    // Played again from 50%: the device is opened anew and the stream goes on.
    reader.SeekPercent(50);
    reader.Play();
    ASSERT_TRUE(WaitForPercent(reader, 51, 10s));
    EXPECT_TRUE(reader.Stop());
}

TEST_F(PlaybackTest, ThePercentIsAgainstTheLengthInBytes) {
    // 3 s: 10% is 0.3 s, not a whole second; a position is truncated, never rounded.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    start();
    TMIDIReader reader(write("three.mid", HeldNote(3)), 44100, false);
    ASSERT_TRUE(reader.Opened());
    reader.SeekPercent(10);
    EXPECT_EQ(Position(reader), std::make_pair(10, 0));
    reader.SeekPercent(99);
    EXPECT_EQ(Position(reader), std::make_pair(99, 2));
}

TEST_F(PlaybackTest, DestroyingAPlayingReaderSilencesIt) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    start();
    for (int i = 0; i < 3; ++i) {
        // What the preview does on every Play: the old reader goes, a new one plays.
        TMIDIReader reader(write("held.mid", HeldNote(5)), 44100, true);
        ASSERT_TRUE(reader.Opened());
        reader.Play();
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_FALSE(PlaybackOutput()->DeviceOpen());
    EXPECT_TRUE(messages_.shown.empty());
}

// Samples of a raw stereo s16 file, as SDL's disk driver writes them.
std::vector<std::int16_t> ReadPcm(const std::string& path) {
    const std::string bytes = ReadFileBytes(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST_F(PlaybackTest, ASeekPlaysOnWithTheProgramInForce) {
    // The device's own output, through the disk driver: silence while paused, then the
    // stream from 50% (1.25 s): 0.25 s of rest, then the second note with program 1.
    const std::string out = dir_.file("device.raw");
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        ScopedEnv file("SDL_DISKAUDIOFILE", out);
        start();
        ASSERT_NE(PlaybackOutput(), nullptr) << "SDL's disk driver is missing";
        TMIDIReader reader(write("piece.mid", ProgramAndTempoPiece()), 44100, false);
        ASSERT_TRUE(reader.Opened());
        reader.SeekPercent(50);
        reader.Play();
        ASSERT_TRUE(WaitForPercent(reader, 100, 20s));
        reader.Stop();
        FreeAudio();  // the reader still holds the device; it closes the file as it goes
    }
    const auto s = ReadPcm(out);
    const long first = FirstSoundFrame(s);
    ASSERT_GE(first, 0) << "nothing was heard";
    // Whatever silence came before (the paused device, the rest before the note), the
    // note is A4 an octave up: about 880 Hz over 0.9 s, not 440 Hz.
    const std::size_t start = static_cast<std::size_t>(first);
    EXPECT_NEAR(ZeroCrossings(s, start + 2205, start + 41895), 2 * 880 * 0.9, 8);
    // It lasts 1 s: the tempo in force at the seek point (60 bpm), not the starting 120.
    EXPECT_GT(Peak(s, 2 * (start + 39690), 2 * (start + 41895)), 1000) << "the note is still on at 0.9 s";
    EXPECT_LT(Peak(s, 2 * (start + 46305), 2 * (start + 50715)), 200) << "the note ended after 1 s";
}

TEST_F(PlaybackTest, WithoutADeviceTheEngineStillRenders) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    start();
    // Start-up reports the device once, with its code, and carries on.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, "");
    EXPECT_EQ(messages_.shown[0].text, "Error initializing audio!\r\n(Error code: 3)");
    EXPECT_EQ(PlaybackOutput(), nullptr);

    TMIDIReader reader(write("held.mid", HeldNote(2)), 44100, true);
    ASSERT_TRUE(reader.Opened()) << "opening and rendering need no device";
    const auto pcm = RenderAll(reader);
    EXPECT_EQ(pcm.size(), 2u * 2 * 44100);
    EXPECT_GT(Peak(pcm), 1000);

    reader.Play();
    reader.SeekPercent(50);
    ASSERT_EQ(messages_.shown.size(), 3u);
    EXPECT_EQ(messages_.shown[1].text, "Error decode audio!\r\n(Error code: 4)");
    EXPECT_EQ(messages_.shown[2].text, "Error decode audio!\r\n(Error code: 4)");
    EXPECT_FALSE(reader.Stop());
    EXPECT_EQ(Position(reader), std::make_pair(0, 0));

    // The settings dialog's font replacement does not touch the device or report again.
    EXPECT_TRUE(LoadSoundFont(font_));
    EXPECT_EQ(messages_.shown.size(), 3u);
}

TEST_F(PlaybackTest, AReaderThatDidNotOpenCannotPlay) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    start();
    TMIDIReader broken(write("broken.mid", "MThd garbage"), 44100, true);
    ASSERT_FALSE(broken.Opened());
    broken.Play();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, WithAudioErrorCode("Error decode audio!", static_cast<int>(AudioError::NoStream)));
    EXPECT_FALSE(broken.Stop());

    TMIDIReader info(write("info.mid", HeldNote(1)), TMIDIReader::ForInfo{});
    ASSERT_TRUE(info.Opened());
    info.SeekPercent(10);
    EXPECT_EQ(messages_.shown.size(), 2u) << "an information reader has no playback stream";
}

TEST_F(PlaybackTest, TheCommandLineEngineOpensNoDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    InitAudio(font_);  // no message sink: render only
    EXPECT_EQ(PlaybackOutput(), nullptr);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_TRUE(SoundFontLoaded());
}

}  // namespace
}  // namespace quavrel::test
