// Clean sound through the whole pipeline, checked on what FFmpeg decodes from the files:
// no clipped sample however loud the piece, today's 16-bit result kept for quiet pieces,
// and endings that fade instead of clicking.
#include <gtest/gtest.h>

#include <cmath>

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

// The 16-bit file of a quiet piece is what the renderer produced before the float pipeline
// (tests/engine/fixtures, same font, gain and rounding), sample for sample, except the end
// fade over the last frames.
TEST_F(RenderQualityTest, QuietPieceKeepsItsSixteenBitResult) {
    const auto ours = Decode<std::int16_t>(RenderDone("quiet.mid", "quiet.wav"));
    const auto reference =
        Decode<std::int16_t>(std::string(QUAVREL_SOURCE_DIR) + "/tests/engine/fixtures/quiet_piece_16bit.flac");
    ASSERT_EQ(ours.size(), reference.size());
    ASSERT_EQ(ours.size(), 2u * 88200);
    const std::size_t fadeSamples = 2 * static_cast<std::size_t>(EndFade(44100, 2).fadeFrames());
    const std::size_t fadeFrom = ours.size() - fadeSamples;
    for (std::size_t i = 0; i < fadeFrom; ++i) ASSERT_EQ(ours[i], reference[i]) << "sample " << i;
    for (std::size_t i = fadeFrom; i < ours.size(); ++i)
        EXPECT_LE(std::abs(int{ours[i]}), std::abs(int{reference[i]}) + 1) << "sample " << i;
    // The piece ends while a note sounds: the reference stops loud, ours at silence.
    int referenceTail = 0;
    for (std::size_t i = ours.size() - 20; i < ours.size(); ++i) referenceTail = std::max(referenceTail, std::abs(int{reference[i]}));
    EXPECT_GT(referenceTail, 100);
    EXPECT_EQ(ours[ours.size() - 1], 0);
    EXPECT_EQ(ours[ours.size() - 2], 0);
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
