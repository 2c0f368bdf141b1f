// SPDX-License-Identifier: GPL-3.0-or-later
// Clean sound through the whole pipeline, checked on what FFmpeg decodes from the files:
// no clipped sample however loud the piece, a quiet piece's 16-bit result as recorded (within
// what a synthesiser update may change), and endings that fade instead of clicking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/midi_reader.h"
#include "engine/sound_fixture.h"
#include "platform/dsp/end_fade.h"

namespace quavrel {
namespace {

using test::Decode;

const double CeilingLinear = std::pow(10.0, -1.0 / 20.0);

class RenderQualityTest : public test::SoundTest {
public:
    std::string RenderDone(const std::string& source, const std::string& output) {
        const RenderJob job = Render(source, output);
        EXPECT_EQ(job.status, StatusDone) << job.error;
        return job.outputFile;
    }
};

// How far a rendering is from its recorded reference, over the first `count` samples.
struct Closeness {
    double snrDb = 0.0;    // reference power over difference power; +inf when equal
    double levelDb = 0.0;  // our power over the reference's
    int maxDelta = 0;      // largest difference of one sample
};

Closeness Compare(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& reference, std::size_t count) {
    double signal = 0.0, noise = 0.0, power = 0.0;
    Closeness c;
    for (std::size_t i = 0; i < count; ++i) {
        const double r = reference[i], o = ours[i];
        signal += r * r;
        power += o * o;
        noise += (o - r) * (o - r);
        c.maxDelta = std::max(c.maxDelta, std::abs(int{ours[i]} - int{reference[i]}));
    }
    c.snrDb = noise == 0.0 ? INFINITY : 10.0 * std::log10(signal / noise);
    c.levelDb = 10.0 * std::log10(power / signal);
    return c;
}

// The same sound as the reference: a synthesiser update may move samples by a rounding step
// or two (the difference stays 60 dB below the music), while a real change (a gain, the
// limiter acting, another interpolation) moves the level or the waveform far more.
bool SameSound(const Closeness& c) { return c.snrDb >= 60.0 && std::abs(c.levelDb) <= 0.05; }

std::ostream& operator<<(std::ostream& os, const Closeness& c) {
    return os << "SNR " << c.snrDb << " dB, level " << c.levelDb << " dB, max delta " << c.maxDelta;
}

// The 16-bit file of a quiet piece sounds as the renderer made it before the float pipeline
// (tests/engine/fixtures, same font, gain and rounding), within what a synthesiser update may
// change, except the end fade over the last frames.
TEST_F(RenderQualityTest, QuietPieceKeepsItsSixteenBitResult) {
    cfg.interpolation = 1;  // the reference was rendered at 7th order
    const auto ours = Decode<std::int16_t>(RenderDone("quiet.mid", "quiet.wav"));
    const auto reference =
        Decode<std::int16_t>(std::string(QUAVREL_SOURCE_DIR) + "/tests/engine/fixtures/quiet_piece_16bit.flac");
    ASSERT_EQ(ours.size(), reference.size());
    ASSERT_EQ(ours.size(), 2u * 88200);
    const std::size_t fadeSamples = 2 * static_cast<std::size_t>(EndFade(44100, 2).fadeFrames());
    const std::size_t fadeFrom = ours.size() - fadeSamples;
    const Closeness closeness = Compare(ours, reference, fadeFrom);
    EXPECT_TRUE(SameSound(closeness)) << closeness;
    for (std::size_t i = fadeFrom; i < ours.size(); ++i)
        EXPECT_LE(std::abs(int{ours[i]}), std::abs(int{reference[i]}) + 2) << "sample " << i;

    // What the comparison must still catch: the limiter taking 0.5 dB off the quiet piece,
    // or the waveform one frame late.
    std::vector<std::int16_t> limited(reference), late(reference.size(), 0);
    for (auto& v : limited) v = static_cast<std::int16_t>(std::lround(v * std::pow(10.0, -0.5 / 20.0)));
    std::copy(reference.begin(), reference.end() - 2, late.begin() + 2);
    EXPECT_FALSE(SameSound(Compare(limited, reference, fadeFrom))) << Compare(limited, reference, fadeFrom);
    EXPECT_FALSE(SameSound(Compare(late, reference, fadeFrom))) << Compare(late, reference, fadeFrom);
    // The piece ends while a note sounds: the reference stops loud, ours at silence.
    int referenceTail = 0;
    for (std::size_t i = ours.size() - 20; i < ours.size(); ++i) referenceTail = std::max(referenceTail, std::abs(int{reference[i]}));
    EXPECT_GT(referenceTail, 100);
    EXPECT_EQ(ours[ours.size() - 1], 0);
    EXPECT_EQ(ours[ours.size() - 2], 0);
}

// The interpolation setting reaches the synthesiser: the two orders render the same piece
// alike (the same notes, level and timing) but not to the same samples.
TEST_F(RenderQualityTest, InterpolationSettingChangesTheSamplesOnly) {
    cfg.interpolation = 1;
    const auto seventh = Decode<std::int16_t>(RenderDone("quiet.mid", "seventh.wav"));
    cfg.interpolation = 0;
    const auto fourth = Decode<std::int16_t>(RenderDone("quiet.mid", "fourth.wav"));
    ASSERT_EQ(fourth.size(), seventh.size());
    const Closeness c = Compare(fourth, seventh, fourth.size());
    EXPECT_GT(c.maxDelta, 0) << c;
    EXPECT_GT(c.snrDb, 50.0) << c;
    EXPECT_LT(std::abs(c.levelDb), 0.05) << c;
}

TEST_F(RenderQualityTest, LoudPieceHasNoClippedSample) {
    {
        // The fixture is loud enough to matter: the synthesiser's own output overshoots.
        TMIDIReader raw(dir.file("loud.mid"), 44100, true);
        raw.SetEnding({}, false);
        const std::uint8_t* data = nullptr;
        std::size_t bytes = 0;
        float peak = 0.0f;
        while (!raw.ReadBlock(data, bytes)) {
            const float* f = reinterpret_cast<const float*>(data);
            for (std::size_t i = 0; i < bytes / sizeof(float); ++i) peak = std::max(peak, std::abs(f[i]));
        }
        ASSERT_GT(peak, 1.5f);
    }
    struct Case {
        const char* name;
        int wavbps;
    };
    for (const Case c : {Case{"16-bit", 2}, Case{"float", 5}}) {
        SCOPED_TRACE(c.name);
        cfg.wavbps = c.wavbps;
        const std::string out = RenderDone("loud.mid", std::string("loud-") + c.name + ".wav");
        const auto samples = Decode<float>(out);
        ASSERT_EQ(samples.size(), 2u * 88200);
        float peak = 0.0f;
        for (float v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, CeilingLinear + 1e-4);
        EXPECT_GT(peak, 0.8);  // limited, not muted
        // FFmpeg's own meter agrees: the true peak stays at or below -1 dBTP.
        EXPECT_LE(test::Measure(out).truePeak, -1.0);
    }
}

}  // namespace
}  // namespace quavrel
