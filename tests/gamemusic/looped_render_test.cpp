// SPDX-License-Identifier: GPL-3.0-or-later
// A marked loop played several times: exact lengths from the tempo map, a seam that sounds
// like the file written out by hand, the fade-out at the end, the looped duration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/audio_engine.h"
#include "engine/midi_reader.h"
#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

using test::MidiTrack;

class LoopedRender : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("test.sf2"), test::MakeSoundFont());
        ASSERT_TRUE(LoadSoundFont(dir.file("test.sf2"))) << SoundFontError();
    }
    void TearDown() override { FreeAudio(); }

    std::string write(const std::string& name, const std::string& bytes) {
        test::WriteFileBytes(dir.file(name), bytes);
        return dir.file(name);
    }

    // Every float sample of the stream, with the loop played `loops` times.
    static std::vector<float> Render(const std::string& path, int loops, double fade, int rate = 44100) {
        TMIDIReader reader(path, rate, true);
        EXPECT_TRUE(reader.Opened()) << reader.ErrorText();
        EndingOptions ending;
        ending.loops = loops;
        ending.loopFadeSeconds = fade;
        reader.SetEnding(ending);
        std::vector<float> out;
        const std::uint8_t* data = nullptr;
        std::size_t bytes = 0;
        while (!reader.ReadBlock(data, bytes)) {
            const std::size_t at = out.size();
            out.resize(at + bytes / sizeof(float));
            std::memcpy(out.data() + at, data, bytes);
        }
        EXPECT_EQ(static_cast<std::int64_t>(out.size() * sizeof(float)), reader.GetLength());
        return out;
    }

    test::TempDir dir;
};

// Tempo and division that put the marks between samples: 97 ticks a quarter at 500001 us.
constexpr int OddPpqn = 97;
constexpr std::int64_t OddTempo = 500001;

// A frame count from ticks and seconds, worked out here from the file's own numbers.
std::int64_t FramesAt(std::int64_t ticks, double extraSeconds, int rate) {
    const long double seconds = static_cast<long double>(ticks) * OddTempo / OddPpqn / 1e6L + extraSeconds;
    return static_cast<std::int64_t>(std::floor(seconds * rate));
}

std::string OddLoopSong(int startTick, int endTick) {
    MidiTrack t;
    t.tempo(0, static_cast<std::uint32_t>(OddTempo)).program(0, 0, 0).noteOn(0, 0, 60).noteOff(50, 0, 60);
    t.control(static_cast<std::uint32_t>(startTick - 50), 0, 111, 0).noteOn(0, 0, 64);
    t.noteOff(static_cast<std::uint32_t>(endTick - startTick), 0, 64);
    return test::MakeMidiFile(0, OddPpqn, {t});
}

struct LengthCase {
    const char* name;
    int loops;
    int fadeSeconds;
    int rate;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class LoopedLength : public LoopedRender, public ::testing::WithParamInterface<LengthCase> {};

// Intro + the loop N times + the fade, to the sample as the tempo map says.
TEST_P(LoopedLength, IsExactToTheSample) {
    const LengthCase& c = GetParam();
    constexpr int Start = 123, End = 777;
    const std::string path = write("odd.mid", OddLoopSong(Start, End));
    const std::vector<float> samples = Render(path, c.loops, c.fadeSeconds, c.rate);
    const auto expected = [&](int rate) {
        return c.loops == 1 ? FramesAt(End, 0, rate)
                            : FramesAt(End + static_cast<std::int64_t>(c.loops - 1) * (End - Start), c.fadeSeconds, rate);
    };
    EXPECT_EQ(static_cast<std::int64_t>(samples.size() / 2), expected(c.rate));

    TMIDIReader info(path, TMIDIReader::ForInfo{});
    EndingOptions ending;
    ending.loops = c.loops;
    ending.loopFadeSeconds = c.fadeSeconds;
    info.SetEnding(ending);
    EXPECT_EQ(info.GetDuration(), static_cast<int>(expected(44100) / 44100)) << "the list's Duration column";
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopedLength,
                         ::testing::Values(LengthCase{"AsWritten", 1, 10, 44100}, LengthCase{"TwiceWithFade", 2, 10, 44100},
                                           LengthCase{"ThreeTimesNoFade", 3, 0, 48000},
                                           LengthCase{"FiveTimesAt22050", 5, 3, 22050}),
                         [](const auto& info) { return std::string(info.param.name); });

// The loop changes the volume and the program half-way; at the jump back both return to
// what they were at the loop start, as in the same music written out by hand.
TEST_F(LoopedRender, SeamSoundsLikeTheFileWrittenOut) {
    const auto intro = [](MidiTrack& t) { t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 57).noteOff(960, 0, 57); };
    // One pass: a note, then volume 60 and program 1 and a note held to the loop end.
    const auto pass = [](MidiTrack& t, std::uint32_t delta) {
        t.control(delta, 0, 111, 0).noteOn(0, 0, 60).noteOff(480, 0, 60);
        t.control(0, 0, 7, 60).program(0, 0, 1).noteOn(0, 0, 64).noteOff(480, 0, 64);
    };
    MidiTrack looped;
    intro(looped);
    pass(looped, 0);
    MidiTrack unrolled;
    intro(unrolled);
    pass(unrolled, 0);
    // The jump back: volume to its default, bank and program to the loop start's.
    unrolled.control(0, 0, 7, 100).control(0, 0, 0, 0).control(0, 0, 32, 0).program(0, 0, 0);
    pass(unrolled, 0);
    const auto a = Render(write("looped.mid", test::MakeMidiFile(0, 480, {looped})), 2, 0);
    const auto b = Render(write("unrolled.mid", test::MakeMidiFile(0, 480, {unrolled})), 1, 0);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(a.size(), static_cast<std::size_t>(3 * 44100 * 2));
    float worst = 0.0f;
    std::size_t at = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > worst) worst = std::abs(a[i] - b[i]), at = i;
    EXPECT_LE(worst, 1e-6f) << "largest difference at frame " << at / 2;
}

double Rms(const std::vector<float>& s, std::size_t fromFrame, std::size_t frames) {
    double sum = 0.0;
    for (std::size_t i = fromFrame * 2; i < (fromFrame + frames) * 2; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(frames * 2));
}

// The fade starts at the last pass's loop end and reaches silence at the end; the music
// goes on under it (the loop again), and a note held over the loop end does not hang.
TEST_F(LoopedRender, FadesOutAfterTheLastPass) {
    MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).control(0, 0, 111, 0);
    for (int beat = 0; beat < 3; ++beat) t.noteOn(0, 0, 69).noteOff(480, 0, 69);
    t.noteOn(0, 0, 72).endOfTrack(480);  // held across the loop end: released at each jump
    const auto s = Render(write("fade.mid", test::MakeMidiFile(0, 480, {t})), 2, 2);
    ASSERT_EQ(s.size(), static_cast<std::size_t>((2 * 2 + 2) * 44100 * 2));
    const double before = Rms(s, 3 * 44100, 22050);
    const double fadeStart = Rms(s, 4 * 44100, 4410);
    const double fadeEnd = Rms(s, 6 * 44100 - 4410, 4410);
    EXPECT_GT(before, 0.01);
    EXPECT_NEAR(fadeStart, before, before * 0.5) << "the fade has only begun";
    EXPECT_LT(fadeEnd, before * 0.01) << "and is nearly silent at the end";
    EXPECT_EQ(s[s.size() - 1], 0.0f);
}

}  // namespace
}  // namespace quavrel
