// SPDX-License-Identifier: GPL-3.0-or-later
// SignalProfile's verdicts: a table of synthetic stems (held tones, melodies, noises,
// silence), and real FluidR3 renders of the example pieces and of a held note, decoded by
// ffmpeg.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/dsp/signal_profile.h"
#include "stems/stem_fixtures.h"
#include "support/midi_writer.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;

constexpr int Rate = 44100;

// Interleaved stereo, both channels alike unless a generator says otherwise.
using Stereo = std::vector<float>;

Stereo Mono(const std::vector<double>& x) {
    Stereo s(2 * x.size());
    for (std::size_t i = 0; i < x.size(); ++i) s[2 * i] = s[2 * i + 1] = static_cast<float>(x[i]);
    return s;
}

// A tone of the pitch `hz(t)` (Hz) and amplitude `amp(t)`, with three harmonics.
Stereo Tone(double seconds, const std::function<double(double)>& hz, const std::function<double(double)>& amp) {
    std::vector<double> x(static_cast<std::size_t>(seconds * Rate));
    double phase = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        phase += 2.0 * std::numbers::pi * hz(t) / Rate;
        x[i] = amp(t) * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase)) / 1.75;
    }
    return Mono(x);
}

double Constant(double) { return 0.3; }

// A new note of a C major scale every `every` seconds, each struck and decaying.
Stereo Melody(double seconds, double every) {
    static const int steps[] = {0, 2, 4, 5, 7, 9, 11, 12};
    return Tone(
        seconds, [every](double t) { return 261.63 * std::pow(2.0, steps[static_cast<int>(t / every) % 8] / 12.0); },
        [every](double t) { return 0.3 * std::exp(-2.0 * std::fmod(t, every)); });
}

Stereo WhiteNoise(double seconds, double rms) {
    std::mt19937 random(7);
    std::normal_distribution<double> gauss(0.0, rms);
    Stereo s(2 * static_cast<std::size_t>(seconds * Rate));
    for (float& v : s) v = static_cast<float>(gauss(random));
    return s;
}

// White noise through Paul Kellet's pink filter (-3 dB per octave), each channel its own.
Stereo PinkNoise(double seconds) {
    Stereo s = WhiteNoise(seconds, 0.05);
    for (int c = 0; c < 2; ++c) {
        double b[7] = {};
        for (std::size_t i = static_cast<std::size_t>(c); i < s.size(); i += 2) {
            const double w = s[i];
            b[0] = 0.99886 * b[0] + w * 0.0555179;
            b[1] = 0.99332 * b[1] + w * 0.0750759;
            b[2] = 0.96900 * b[2] + w * 0.1538520;
            b[3] = 0.86650 * b[3] + w * 0.3104856;
            b[4] = 0.55000 * b[4] + w * 0.5329522;
            b[5] = -0.7616 * b[5] - w * 0.0168980;
            s[i] = static_cast<float>((b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362) * 0.5);
            b[6] = w * 0.115926;
        }
    }
    return s;
}

Stereo Concat(Stereo a, const Stereo& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

SignalProfile::Verdict Profile(const Stereo& s, bool drum, std::size_t block = 1024) {
    SignalProfile profile(Rate);
    for (std::size_t at = 0; at < s.size() / 2; at += block)
        profile.add(s.data() + 2 * at, std::min(block, s.size() / 2 - at), 2);
    return profile.verdict(drum);
}

struct SignalCase {
    const char* name;
    std::function<Stereo()> make;
    bool drum;
    bool silent, flat, noiseLike;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalVerdict : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalVerdict, SaysWhatIsWrongWithTheStem) {
    const SignalCase& c = GetParam();
    const SignalProfile::Verdict v = Profile(c.make(), c.drum);
    EXPECT_EQ(v.silent, c.silent) << v.why;
    EXPECT_EQ(v.flat, c.flat) << v.why << " (longest steady run " << v.steadySeconds << " s)";
    EXPECT_EQ(v.noiseLike, c.noiseLike) << v.why << " (noise-like share " << v.noiseShare << ")";
    EXPECT_EQ(v.why.empty(), !c.silent && !c.flat && !c.noiseLike) << v.why;
}

const auto Hz440 = [](double) { return 440.0; };

INSTANTIATE_TEST_SUITE_P(
    Synthetic, SignalVerdict,
    ::testing::Values(
        SignalCase{"HeldTone30s", [] { return Tone(30, Hz440, Constant); }, false, false, true, false},
        // A held note's own vibrato (or a preset's chorus) does not hide that it is held.
        SignalCase{"HeldToneWithVibrato",
                   [] { return Tone(30, [](double t) { return 440.0 * (1.0 + 0.02 * std::sin(2 * std::numbers::pi * 5.5 * t)); }, Constant); },
                   false, false, true, false},
        SignalCase{"MelodyANoteEverySecond", [] { return Melody(30, 1.0); }, false, false, false, false},
        SignalCase{"ChordsChangingEvery2s",
                   [] { return Tone(30, [](double t) { return 220.0 * std::pow(2.0, (static_cast<int>(t / 2) % 5) / 12.0); }, Constant); },
                   false, false, false, false},
        SignalCase{"SwellingTone",
                   [] { return Tone(30, Hz440, [](double t) { return 0.3 * std::pow(10.0, -0.5 * (1 - std::cos(t * 1.5))); }); },
                   false, false, false, false},
        // Held for 12 s in a 60 s part: long, but not most of its sound.
        SignalCase{"HeldToneWithinAMelody",
                   [] { return Concat(Concat(Melody(24, 0.5), Tone(12, Hz440, Constant)), Melody(24, 0.5)); }, false, false,
                   false, false},
        SignalCase{"HeldToneTooShortToJudge", [] { return Tone(8, Hz440, Constant); }, false, false, false, false},
        SignalCase{"WhiteNoise", [] { return WhiteNoise(20, 0.1); }, false, false, false, true},
        SignalCase{"PinkNoise", [] { return PinkNoise(20); }, false, false, false, true},
        SignalCase{"WhiteNoiseAsDrums", [] { return WhiteNoise(20, 0.1); }, true, false, false, false},
        SignalCase{"NoiseBurstTooShortToJudge", [] { return WhiteNoise(0.5, 0.1); }, false, false, false, false},
        SignalCase{"DigitalSilence", [] { return Stereo(2 * 10 * Rate, 0.0f); }, false, true, false, false},
        SignalCase{"ToneAtMinus100dBFS", [] { return Tone(10, Hz440, [](double) { return 1e-5; }); }, false, true, false, false},
        SignalCase{"NoFramesAtAll", [] { return Stereo(); }, false, true, false, false},
        SignalCase{"OneClickAtMinus80dBFS",
                   [] {
                       Stereo s(2 * Rate, 0.0f);
                       s[Rate] = 1e-4f;
                       return s;
                   },
                   false, false, false, false},
        SignalCase{"ShortStem50ms", [] { return Tone(0.05, Hz440, Constant); }, false, false, false, false}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// The verdict and every window's figures are the same however the frames are handed over:
// one at a time, in odd blocks, all at once, or as one pair among wider frames (the levels
// to float rounding: sums are taken in the order the blocks give).
TEST(SignalProfileFeeding, BlocksAndStrideDoNotChangeTheFigures) {
    const Stereo s = Concat(Tone(12, Hz440, Constant), WhiteNoise(3, 0.05));
    SignalProfile reference(Rate);
    reference.add(s.data(), s.size() / 2, 2);
    const auto same = [&](const SignalProfile& p, const char* how) {
        ASSERT_EQ(p.windows().size(), reference.windows().size()) << how;
        for (std::size_t w = 0; w < p.windows().size(); ++w) {
            EXPECT_NEAR(p.windows()[w].meanSquare, reference.windows()[w].meanSquare, 1e-5 * reference.windows()[w].meanSquare)
                << how << " window " << w;
            EXPECT_FLOAT_EQ(p.windows()[w].flatness, reference.windows()[w].flatness) << how << " window " << w;
        }
        ASSERT_EQ(p.blocks().size(), reference.blocks().size()) << how;
        for (std::size_t b = 0; b < p.blocks().size(); ++b)
            EXPECT_FLOAT_EQ(p.blocks()[b].similarity, reference.blocks()[b].similarity) << how << " second " << b;
        EXPECT_EQ(p.verdict(false).why, reference.verdict(false).why) << how;
    };
    for (const std::size_t block : {std::size_t{1}, std::size_t{997}, std::size_t{4410}}) {
        SignalProfile p(Rate);
        for (std::size_t at = 0; at < s.size() / 2; at += block) p.add(s.data() + 2 * at, std::min(block, s.size() / 2 - at), 2);
        same(p, ("blocks of " + std::to_string(block)).c_str());
    }
    // The pair as the third of four in frames of eight samples, in blocks of 333 frames.
    std::vector<float> wide(8 * (s.size() / 2), -1.0f);
    for (std::size_t k = 0; k < s.size() / 2; ++k) {
        wide[8 * k + 4] = s[2 * k];
        wide[8 * k + 5] = s[2 * k + 1];
    }
    SignalProfile p(Rate);
    for (std::size_t at = 0; at < s.size() / 2; at += 333) p.add(wide.data() + 8 * at + 4, std::min<std::size_t>(333, s.size() / 2 - at), 8);
    same(p, "wide frames");
}

TEST(SignalProfileRates, EveryCommonRateJudgesAlike) {
    for (const int rate : {8000, 22050, 48000, 96000}) {
        SignalProfile held(rate), noise(rate);
        std::mt19937 random(3);
        std::normal_distribution<float> gauss(0.0f, 0.1f);
        std::vector<float> tone(2 * static_cast<std::size_t>(rate)), hiss(tone.size());
        for (int second = 0; second < 20; ++second) {
            for (std::size_t i = 0; i < tone.size() / 2; ++i) {
                const double t = second + static_cast<double>(i) / rate;
                tone[2 * i] = tone[2 * i + 1] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 330.0 * t));
                hiss[2 * i] = gauss(random);
                hiss[2 * i + 1] = gauss(random);
            }
            held.add(tone.data(), tone.size() / 2, 2);
            noise.add(hiss.data(), hiss.size() / 2, 2);
        }
        EXPECT_TRUE(held.verdict(false).flat) << rate << " Hz";
        EXPECT_TRUE(noise.verdict(false).noiseLike) << rate << " Hz";
        EXPECT_FALSE(noise.verdict(false).flat) << rate << " Hz";
    }
    EXPECT_THROW(SignalProfile(4000), std::invalid_argument);
}

// Real renders: the example pieces' stems through FluidR3, and a note held for 30 s.
class RenderedStems : public stems_test::ConverterTest {
protected:
    // Each stem of `source` (stems by instrument, float WAV through FluidR3) as ffmpeg
    // decodes it, with the manifest's is_drum and title.
    struct Stem {
        std::string title;
        bool drum = false;
        SignalProfile::Verdict verdict;
    };
    std::vector<Stem> render(const std::string& source) {
        std::string output;
        const int rc = test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", FluidR3, "-o", dir.file("out"), "--overwrite", "-q",
                                         "--stems", "instrument", "--format", "wav", "--wav-bits", "float", source},
                                        &output, true);
        EXPECT_EQ(rc, 0) << output;
        const std::string folder = dir.file("out/" + fs::path(source).stem().string() + ".stems");
        const QJsonObject manifest = stems_test::ReadJson(folder + "/manifest.json");
        std::vector<Stem> stems;
        for (const QJsonValue& value : manifest.value("stems").toArray()) {
            const QJsonObject entry = value.toObject();
            Stem stem;
            stem.title = stems_test::Str(entry.value("title"));
            stem.drum = entry.value("is_drum").toBool();
            const std::vector<float> samples = stems_test::DecodeFloat(folder + "/" + stems_test::Str(entry.value("file")));
            SignalProfile profile(Rate);
            profile.add(samples.data(), samples.size() / 2, 2);
            stem.verdict = profile.verdict(stem.drum);
            stems.push_back(std::move(stem));
        }
        return stems;
    }
    static constexpr const char* FluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
};

TEST_F(RenderedStems, RealPiecesAreClean) {
    if (!fs::exists(FluidR3)) GTEST_SKIP() << FluidR3 << " is not installed";
    for (const char* piece : {"spring_waltz.mid", "gs_march.mid", "night_drive.mid"}) {
        const std::vector<Stem> stems = render(std::string(QUAVREL_SOURCE_DIR) + "/examples/" + piece);
        EXPECT_GE(stems.size(), 3u) << piece;
        for (const Stem& stem : stems)
            EXPECT_EQ(stem.verdict.why, "") << piece << ": " << stem.title << (stem.drum ? " (drums)" : "");
    }
}

TEST_F(RenderedStems, AHeldStringNoteIsASteadyTone) {
    if (!fs::exists(FluidR3)) GTEST_SKIP() << FluidR3 << " is not installed";
    test::MidiTrack track;
    track.program(0, 0, 48).noteOn(0, 0, 60, 100).noteOff(480 * 60, 0, 60);  // 30 s at 120 bpm
    test::WriteFileBytes(dir.file("held.mid"), test::MakeMidiFile(1, 480, {track}));
    const std::vector<Stem> stems = render(dir.file("held.mid"));
    ASSERT_EQ(stems.size(), 1u);
    EXPECT_TRUE(stems[0].verdict.flat) << stems[0].verdict.why << " (longest steady run " << stems[0].verdict.steadySeconds << " s)";
    EXPECT_FALSE(stems[0].verdict.noiseLike) << stems[0].verdict.why;
    EXPECT_EQ(stems[0].verdict.why.rfind("a steady tone for ", 0), 0u) << stems[0].verdict.why;
}

}  // namespace
}  // namespace quavrel::datasets_test
