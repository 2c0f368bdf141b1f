// SPDX-License-Identifier: GPL-3.0-or-later
// Natural endings, loudness normalisation and the loudness figures, checked on what FFmpeg
// decodes and measures from the files written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/sound_fixture.h"
#include "platform/dsp/spill_buffer.h"

namespace quavrel {
namespace {

using test::Measure;
using test::R128;
using test::TempDir;

float PeakOf(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// One second of a note released at its end (the last event): what rings after it is the
// release and the reverb.
std::string ReleasedNote() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 69, 110).noteOff(960, 0, 69);
    return test::MakeMidiFile(0, 480, {t});
}

// A note that is never released; the last event comes one second in.
std::string StuckNote() {
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 69, 110).control(960, 0, 1, 0);
    return test::MakeMidiFile(0, 480, {t});
}

class EndingsLoudnessTest : public test::SoundTest {
public:
    void SetUp() override {
        SoundTest::SetUp();
        test::WriteFileBytes(dir.file("released.mid"), ReleasedNote());
        test::WriteFileBytes(dir.file("stuck.mid"), StuckNote());
        cfg.wavbps = 5;  // float, so that levels far below 16 bits can be checked
    }
};

TEST_F(EndingsLoudnessTest, NaturalEndingKeepsTheTailAndEndsInSilence) {
    cfg.ending = 1;
    const RenderJob job = Render("released.mid", "released.wav");
    ASSERT_EQ(job.status, StatusDone) << job.error;
    const auto s = test::Decode<float>(job.outputFile);
    const std::size_t frames = s.size() / 2;
    EXPECT_GT(frames, 44100u + 4410u) << "the reverb tail after the last event is kept";
    EXPECT_LT(frames, 44100u * 4) << "and it ends once the tail has died away";
    EXPECT_GT(PeakOf(s, 2 * 44100, 2 * (44100 + 2205)), 1e-3f) << "sound right after the last event";
    EXPECT_LT(PeakOf(s, s.size() - 2 * 4410, s.size()), 1e-4f) << "the last 100 ms are below -80 dBFS";
    std::size_t lastHeard = 0;  // the frame after the last one at -80 dBFS or above
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) >= 1e-4f) lastHeard = i / 2 + 1;
    EXPECT_LT(frames - lastHeard, 44100u / 2) << "it ends within half a second of where the tail falls below -80 dBFS";
    // The bar reaches 100 only with the last block.
    ASSERT_GE(host.percents.size(), 2u);
    EXPECT_EQ(host.percents[host.percents.size() - 2], 100);
    for (std::size_t i = 0; i + 2 < host.percents.size(); ++i) EXPECT_LT(host.percents[i], 100);
}

TEST_F(EndingsLoudnessTest, StuckNoteStopsAtTheCapWithAFade) {
    cfg.ending = 1;
    cfg.maxtail = 2;
    const RenderJob job = Render("stuck.mid", "stuck.wav");
    ASSERT_EQ(job.status, StatusDone) << job.error;
    const auto s = test::Decode<float>(job.outputFile);
    EXPECT_EQ(s.size(), 2u * 44100 * 3);  // the piece's second plus the two-second cap
    EXPECT_GT(PeakOf(s, s.size() - 2 * 4410, s.size() - 2 * 441), 0.01f) << "still sounding before the fade";
    EXPECT_EQ(PeakOf(s, s.size() - 2, s.size()), 0.0f);
}

TEST_F(EndingsLoudnessTest, ExactEndingIgnoresTheTailSetting) {
    cfg.ending = 0;
    cfg.maxtail = 5;
    const RenderJob job = Render("stuck.mid", "stuck.wav");
    ASSERT_EQ(job.status, StatusDone) << job.error;
    EXPECT_EQ(test::Decode<float>(job.outputFile).size(), 2u * 44100);
}

struct NormaliseCase {
    const char* source;
    int lufs;
    int wavbps;
};

class NormaliseTest : public EndingsLoudnessTest, public ::testing::WithParamInterface<NormaliseCase> {};

TEST_P(NormaliseTest, LandsOnTheTargetWithHeadroom) {
    const NormaliseCase c = GetParam();
    cfg.normalize = true;
    cfg.normalizelufs = c.lufs;
    cfg.wavbps = c.wavbps;
    const RenderJob job = Render(c.source, "out.wav");
    ASSERT_EQ(job.status, StatusDone) << job.error;
    const R128 measured = Measure(job.outputFile);
    EXPECT_NEAR(measured.integrated, c.lufs, 0.5);
    EXPECT_LE(measured.truePeak, -1.0);
    // The figures kept for the tags agree with FFmpeg's meter.
    ASSERT_TRUE(job.loudness.measured);
    EXPECT_NEAR(job.loudness.integratedLufs, measured.integrated, 0.2);
    EXPECT_NEAR(20 * std::log10(job.loudness.truePeak), measured.truePeak, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Targets, NormaliseTest,
                         ::testing::Values(NormaliseCase{"quiet.mid", -14, 5}, NormaliseCase{"quiet.mid", -23, 2},
                                           NormaliseCase{"loud.mid", -16, 2}, NormaliseCase{"loud.mid", -23, 5}),
                         [](const auto& info) {
                             return std::string(info.param.source).substr(0, 4) + "_" +
                                    std::to_string(-info.param.lufs) + (info.param.wavbps == 5 ? "_float" : "_16bit");
                         });

TEST_F(EndingsLoudnessTest, PlainConversionRecordsItsLoudness) {
    cfg.wavbps = 2;
    const RenderJob job = Render("quiet.mid", "quiet.wav");
    ASSERT_EQ(job.status, StatusDone) << job.error;
    const R128 measured = Measure(job.outputFile);
    ASSERT_TRUE(job.loudness.measured);
    EXPECT_NEAR(job.loudness.integratedLufs, measured.integrated, 0.2);
    EXPECT_NEAR(20 * std::log10(job.loudness.truePeak), measured.truePeak, 0.3);
    EXPECT_GT(job.loudness.samplePeak, 0.0);
    EXPECT_LE(job.loudness.samplePeak, job.loudness.truePeak + 1e-6);
}

TEST_F(EndingsLoudnessTest, CancelledNormalisedConversionLeavesNothing) {
    const std::string tmp = dir.file("tmp");
    std::filesystem::create_directory(tmp);
    const char* previous = std::getenv("TMPDIR");
    const std::string saved = previous ? previous : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    cfg.normalize = true;
    cfg.ending = 1;
    host.cancelAt = 20;  // during the measuring pass
    const RenderJob job = Render("loud.mid", "loud.wav");
    if (previous) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(job.status, StatusCanceled);
    EXPECT_FALSE(std::filesystem::exists(dir.file("loud.wav")));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST(SpillBuffer, KeepsEverySampleBeyondItsMemoryAndLeavesNoFile) {
    TempDir dir;
    std::vector<float> samples(100000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(std::sin(0.001 * i));
    {
        SpillBuffer spill(4096, dir.path());
        for (std::size_t at = 0; at < samples.size(); at += 777)
            spill.append(samples.data() + at, std::min<std::size_t>(777, samples.size() - at));
        EXPECT_TRUE(spill.spilled());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the temporary file is unlinked at once";
        for (int pass = 0; pass < 2; ++pass) {
            spill.rewind();
            std::vector<float> back(samples.size() + 10);
            std::size_t got = 0, n = 0;
            while ((n = spill.read(back.data() + got, 1000)) > 0) got += n;
            back.resize(got);
            EXPECT_EQ(back, samples);
        }
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(SpillBuffer, UnusableFolderIsAClearError) {
    SpillBuffer spill(16, "/nonexistent-folder-for-quavrel");
    std::vector<float> samples(64, 0.5f);
    try {
        spill.append(samples.data(), samples.size());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder-for-quavrel"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace quavrel
