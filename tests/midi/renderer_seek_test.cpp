// SPDX-License-Identifier: GPL-3.0-or-later
// Seeking a render stream (what the preview's playback stream will build on): the
// programs, controllers and tempo in force at the target are restored, the notes before
// it are not played, and nothing mixed before the seek is heard after it.
#include <gtest/gtest.h>

#include "midi_fixtures.h"
#include "platform/dsp/sample_converter.h"
#include "platform/synth/loaded_soundfont.h"
#include "platform/synth/midi_renderer.h"
#include "platform/synth/smf_parser.h"

namespace quavrel::test {
namespace {

class SeekTest : public MidiSourceTest {
protected:
    std::unique_ptr<MidiRenderer> open(const std::string& smf, int rate = 44100) {
        MidiParseResult parsed = ParseMidi(smf);
        EXPECT_TRUE(parsed.song) << parsed.error;
        std::string error;
        AudioError code = AudioError::Ok;
        auto synth = CurrentSoundFont()->createSynth(rate, false, error, code);
        EXPECT_TRUE(synth) << error;
        return std::make_unique<MidiRenderer>(parsed.song, std::move(synth));
    }
    static std::vector<std::int16_t> Render(MidiRenderer& r, std::size_t frames) {
        std::vector<float> rendered(frames * 2);
        rendered.resize(r.render(rendered.data(), frames) * 2);
        std::vector<std::int16_t> out(rendered.size());
        FloatToInt16(rendered.data(), out.data(), out.size());
        return out;
    }
};

// Program 1 (octave sine) from the start; a note 0 to 0.5 s; 60 bpm from 0.5 s; a second
// note at tick 960 = 1.5 s lasting one quarter (1 s).
std::string Piece() {
    MidiTrack t;
    t.program(0, 0, 1).noteOn(0, 0, 69).noteOff(480, 0, 69).tempo(0, 1000000);
    t.noteOn(480, 0, 69).noteOff(480, 0, 69);
    return MakeMidiFile(0, 480, {t});
}

TEST_F(SeekTest, RestoresProgramAndTempoInForce) {
    auto r = open(Piece());
    ASSERT_EQ(r->lengthFrames(), 44100 * 5 / 2);
    r->seek(44100);  // 1.0 s: between the notes
    EXPECT_EQ(r->positionFrames(), 44100);
    const auto s = Render(*r, 44100);
    const long first = FirstSoundFrame(s);
    EXPECT_GE(first, 22050);  // the second note, 0.5 s after the seek point
    EXPECT_LT(first, 22050 + 64);
    EXPECT_NEAR(ZeroCrossings(s, 22050 + 2205, 44100), 2 * 880 * 0.45, 4) << "program 1 restored";
}

TEST_F(SeekTest, NothingMixedBeforeASeekIsHeardAfterIt) {
    auto r = open(Piece());
    ASSERT_GT(Peak(Render(*r, 20001)), 1000);  // stop inside a synthesis block of a loud note
    r->seek(44100);                            // into the silence before the second note
    const auto s = Render(*r, 22050);
    EXPECT_EQ(Peak(s), 0);
}

TEST_F(SeekTest, SeekToTheEndAndBeyond) {
    auto r = open(Piece());
    r->seek(r->lengthFrames() + 1000);
    EXPECT_TRUE(r->ended());
    EXPECT_EQ(r->positionFrames(), r->lengthFrames());
    EXPECT_TRUE(Render(*r, 100).empty());
    r->seek(-5);
    EXPECT_EQ(r->positionFrames(), 0);
}

}  // namespace
}  // namespace quavrel::test
