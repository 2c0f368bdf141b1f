// SPDX-License-Identifier: GPL-3.0-or-later
// Rehearsal mixes of a four-voice piece, judged on the decoded files against the stems of
// the same run: minus is the sum of the other stems, solo the part's, forward lowers the
// rest by what was asked (ffmpeg's ebur128), pan puts the part left and the rest right.
// Names, tags, refusals and --update as a user meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "stems/stem_fixtures.h"
#include "support/ffmpeg_meter.h"
#include "support/sf2_writer.h"

namespace quavrel::rehearsal_test {
namespace {

namespace fs = std::filesystem;
using stems_test::DecodeFloat;

// Soprano, Alto, Tenor and Bass on channels 1-4, each its own named track, eight beats.
std::string ChoirPiece() {
    std::vector<test::MidiTrack> tracks;
    const char* names[] = {"Soprano", "Alto", "Tenor", "Bass"};
    const int bases[] = {72, 67, 60, 48};
    for (int ch = 0; ch < 4; ++ch) {
        test::MidiTrack t;
        t.trackName(0, names[ch]).program(0, ch, ch == 3 ? 48 : 0).control(0, ch, 10, 20 + 25 * ch);
        for (int i = 0; i < 8; ++i) t.noteOn(0, ch, bases[ch] + (i * (ch + 1)) % 5, 70 + 8 * ch).noteOff(480, ch, bases[ch] + (i * (ch + 1)) % 5);
        tracks.push_back(t);
    }
    return test::MakeMidiFile(1, 480, tracks);
}

class Choir {
public:
    Choir() {
        test::WriteFileBytes(dir_.file("font.sf2"), test::MakeSoundFont());
        test::WriteFileBytes(dir_.file("choir.mid"), ChoirPiece());
        fs::create_directories(dir_.file("out"));
    }
    int convert(std::vector<std::string> extra, std::string& log) const {
        std::vector<std::string> argv = {QUAVREL_CONVERT_BIN, "--soundfont", dir_.file("font.sf2"), "-o", dir_.file("out"),
                                         "--overwrite", "--format", "wav", "--wav-bits", "float"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.push_back(dir_.file("choir.mid"));
        return test::RunProgram(argv, &log, true);
    }
    std::string out(const std::string& name) const { return dir_.file("out/" + name); }
    std::vector<float> decoded(const std::string& name) const { return DecodeFloat(out(name)); }

private:
    test::TempDir dir_;
};

std::vector<float> Sum(const std::vector<std::vector<float>>& parts) {
    std::vector<float> sum(parts.front().size(), 0.0f);
    for (const auto& p : parts)
        for (std::size_t i = 0; i < sum.size() && i < p.size(); ++i) sum[i] += p[i];
    return sum;
}

double MaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 1e9;
    double worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, static_cast<double>(std::abs(a[i] - b[i])));
    return worst;
}

constexpr double Minus90dB = 3.1623e-5;

// The stems of one run of the set: 01 Soprano .. 04 Bass.
std::vector<std::vector<float>> Stems(const Choir& choir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(choir.out("choir.stems")))
        if (entry.path().extension() == ".wav") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::vector<std::vector<float>> stems;
    for (const std::string& file : files) stems.push_back(DecodeFloat(file));
    return stems;
}

TEST(RehearsalSet, MinusAndSoloAreExactlyTheirStemsAndTheFullMixStays) {
    Choir choir;
    std::string log;
    ASSERT_EQ(choir.convert({"--stems", "channel", "--rehearsal-set", "--rehearsal", "minus"}, log), 0) << log;
    const auto stems = Stems(choir);
    ASSERT_EQ(stems.size(), 4u) << log;
    EXPECT_LT(MaxDifference(choir.decoded("choir.wav"), Sum(stems)), Minus90dB) << "the stems add up to the full mix";
    EXPECT_LT(MaxDifference(choir.decoded("choir - Soprano (minus).wav"), Sum({stems[1], stems[2], stems[3]})), Minus90dB);
    EXPECT_LT(MaxDifference(choir.decoded("choir - Bass (minus).wav"), Sum({stems[0], stems[1], stems[2]})), Minus90dB);

    ASSERT_EQ(choir.convert({"--stems", "channel", "--rehearsal-set", "--rehearsal", "solo", "--part", "alto"}, log), 0) << log;
    EXPECT_LT(MaxDifference(choir.decoded("choir - alto (solo).wav"), Stems(choir)[1]), Minus90dB);
    EXPECT_FALSE(fs::exists(choir.out("choir - Soprano (solo).wav"))) << "only the parts asked for";
}

// Without stems the parts are rendered as one output each (the rest as one more): the mixes
// are the same as those summed from the stems, reverb and chorus included.
TEST(RehearsalSet, MixesOfGroupedPartsEqualThoseOfTheStems) {
    Choir grouped, stems;
    std::string log;
    const std::vector<std::string> set = {"--rehearsal-set", "--rehearsal", "minus", "--part", "Alto", "--part", "Tenor,Bass"};
    ASSERT_EQ(grouped.convert(set, log), 0) << log;
    std::vector<std::string> withStems = set;
    withStems.insert(withStems.end(), {"--stems", "channel"});
    ASSERT_EQ(stems.convert(withStems, log), 0) << log;
    for (const char* file : {"choir.wav", "choir - Alto (minus).wav", "choir - Tenor + Bass (minus).wav"}) {
        const auto a = grouped.decoded(file), b = stems.decoded(file);
        ASSERT_FALSE(a.empty()) << file;
        EXPECT_LT(MaxDifference(a, b), Minus90dB) << file;
    }
}

// Integrated loudness of ffmpeg's filter graph `graph` over the inputs.
double FfmpegLoudness(const std::vector<std::string>& inputs, const std::string& graph) {
    std::vector<std::string> argv = {"ffmpeg", "-nostats", "-hide_banner"};
    for (const auto& in : inputs) argv.insert(argv.end(), {"-i", in});
    argv.insert(argv.end(), {"-filter_complex", graph + "ebur128", "-f", "null", "-"});
    std::string log;
    test::RunProgram(argv, &log, true);
    // The summary's "I:  -25.8 LUFS" comes last.
    const auto at = log.rfind("I:");
    return at == std::string::npos ? 0.0 : std::atof(log.c_str() + at + 2);
}

struct ForwardCase {
    const char* name;
    const char* othersDb;
};

class RehearsalForward : public testing::TestWithParam<ForwardCase> {};

TEST_P(RehearsalForward, LowersTheOthersByWhatWasAsked) {
    Choir choir;
    std::string log;
    ASSERT_EQ(choir.convert({"--rehearsal", "forward", "--part", "Tenor", "--others-db", GetParam().othersDb}, log), 0) << log;
    ASSERT_EQ(choir.convert({"--rehearsal", "solo", "--part", "Tenor"}, log), 0) << log;
    ASSERT_EQ(choir.convert({"--rehearsal", "minus", "--part", "Tenor"}, log), 0) << log;
    const std::string forward = choir.out("choir - Tenor (forward).wav"), solo = choir.out("choir - Tenor (solo).wav"),
                      minus = choir.out("choir - Tenor (minus).wav");
    // forward = solo + g * minus, sample for sample ...
    const auto f = choir.decoded("choir - Tenor (forward).wav"), s = choir.decoded("choir - Tenor (solo).wav"),
               m = choir.decoded("choir - Tenor (minus).wav");
    ASSERT_EQ(f.size(), s.size());
    const double g = std::pow(10.0, std::atof(GetParam().othersDb) / 20.0);
    double worst = 0.0;
    for (std::size_t i = 0; i < f.size(); ++i) worst = std::max(worst, std::abs(f[i] - s[i] - g * m[i]));
    EXPECT_LT(worst, Minus90dB);
    // ... and the rest in it, measured by ffmpeg, is that much quieter than the rest alone.
    const double rest = FfmpegLoudness({forward, solo}, "[1]volume=-1[n];[0][n]amix=inputs=2:normalize=0,");
    const double alone = FfmpegLoudness({minus}, "");
    EXPECT_NEAR(rest - alone, std::atof(GetParam().othersDb), 0.5) << rest << " against " << alone;
}

INSTANTIATE_TEST_SUITE_P(Levels, RehearsalForward,
                         testing::Values(ForwardCase{"Default", "-10"}, ForwardCase{"Quiet", "-20"}),
                         [](const auto& info) { return std::string(info.param.name); });

double Energy(const std::vector<float>& stereo, int channel) {
    double e = 0.0;
    for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2) e += double(stereo[i]) * stereo[i];
    return e;
}

TEST(RehearsalPan, PutsThePartLeftAndTheOthersRight) {
    Choir choir;
    std::string log;
    ASSERT_EQ(choir.convert({"--rehearsal", "pan", "--part", "channel:2"}, log), 0) << log;
    ASSERT_EQ(choir.convert({"--rehearsal", "solo", "--part", "channel:2"}, log), 0) << log;
    ASSERT_EQ(choir.convert({"--rehearsal", "minus", "--part", "channel:2"}, log), 0) << log;
    const auto pan = choir.decoded("choir - channel_2 (pan).wav");
    const auto solo = choir.decoded("choir - channel_2 (solo).wav"), minus = choir.decoded("choir - channel_2 (minus).wav");
    ASSERT_EQ(pan.size(), solo.size()) << log;
    std::vector<float> part(pan.size(), 0.0f), rest(pan.size(), 0.0f);
    for (std::size_t i = 0; i + 1 < pan.size(); i += 2) {
        part[i] = 0.5f * (solo[i] + solo[i + 1]);
        rest[i + 1] = 0.5f * (minus[i] + minus[i + 1]);
    }
    EXPECT_NEAR(10 * std::log10(Energy(pan, 0) / Energy(part, 0)), 0.0, 0.1);
    std::vector<float> right(pan.size(), 0.0f);
    for (std::size_t i = 1; i < pan.size(); i += 2) right[i] = pan[i];
    EXPECT_LT(MaxDifference(right, rest), Minus90dB) << "the right channel holds none of the part";
}

TEST(RehearsalMix, IsNamedAndTaggedAfterThePartAndTheMode) {
    Choir choir;
    std::string log;
    ASSERT_EQ(choir.convert({"--format", "flac", "--rehearsal", "minus", "--part", "Tenor,Bass"}, log), 0) << log;
    const std::string file = choir.out("choir - Tenor + Bass (minus).flac");
    ASSERT_TRUE(fs::exists(file)) << log;
    EXPECT_FALSE(fs::exists(choir.out("choir.flac"))) << "one mix replaces the output";
    std::string tags;
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c",
                                "import sys, mutagen.flac as f; t = f.FLAC(sys.argv[1]); print(t['title'][0]); "
                                "print(t['comment'][0] if 'comment' in t else t['description'][0])",
                                file},
                               &tags, true),
              0)
        << tags;
    EXPECT_NE(tags.find("Soprano - Tenor + Bass\n"), std::string::npos) << "the piece is titled after its first track" << tags;
    EXPECT_NE(tags.find("Rehearsal mix: everything but Tenor + Bass"), std::string::npos) << tags;
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> options;
    int exitCode;
    const char* says;
};

class RehearsalRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RehearsalRefusal, SaysWhatIsWrong) {
    Choir choir;
    std::string log;
    EXPECT_EQ(choir.convert(GetParam().options, log), GetParam().exitCode) << log;
    EXPECT_NE(log.find(GetParam().says), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RehearsalRefusal,
    testing::Values(RefusalCase{"NoPart", {"--rehearsal", "solo"}, 2, "A rehearsal mix needs a part"},
                    RefusalCase{"TwoPartsForOneMix", {"--rehearsal", "solo", "--part", "Alto", "--part", "Bass"}, 2,
                                "One rehearsal mix is of one part"},
                    RefusalCase{"StemsBesideOneMix", {"--rehearsal", "solo", "--part", "Alto", "--stems", "channel"}, 2,
                                "not the sum of the stems"},
                    RefusalCase{"NoSuchChannel", {"--rehearsal", "solo", "--part", "channel:0"}, 2,
                                "a channel is a number from 1 to 64"},
                    RefusalCase{"NoSuchFamily", {"--rehearsal", "solo", "--part", "family:Kazoo"}, 2,
                                "is no General MIDI family"},
                    RefusalCase{"NoMatchingPart", {"--rehearsal", "solo", "--part", "Descant"}, 3,
                                "no part of the piece matches \"Descant\" (its parts: 01 Soprano"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RehearsalSet, IsMadeAgainByUpdateWhenItsSettingsChange) {
    Choir choir;
    std::string log;
    ASSERT_EQ(choir.convert({"--rehearsal-set", "--report", choir.out("report.jsonl")}, log), 0) << log;
    ASSERT_TRUE(fs::exists(choir.out("choir - Alto (forward).wav"))) << log;
    const std::string report = test::ReadFileBytes(choir.out("report.jsonl"));
    EXPECT_NE(report.find("\"rehearsal\":[\"" + choir.out("choir - Soprano (forward).wav") + "\""), std::string::npos) << report;
    ASSERT_EQ(choir.convert({"--rehearsal-set", "--update"}, log), 0) << log;
    EXPECT_NE(log.find("Up to date"), std::string::npos) << log;
    ASSERT_EQ(choir.convert({"--rehearsal-set", "--update", "--others-db", "-6"}, log), 0) << log;
    EXPECT_EQ(log.find("Up to date"), std::string::npos) << log;
}

}  // namespace
}  // namespace quavrel::rehearsal_test

namespace quavrel::rehearsal_test {
namespace {

// A set's lossy mixes are held to the true-peak ceiling as decoded, as every output is: with
// the others at their own level a forward mix is as loud as the full mix, and the encoders
// add peaks to it; such a mix is written again, lowered.
TEST(RehearsalSet, LossyMixesDecodeAtOrBelowTheTruePeakCeiling) {
    const char* font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!fs::exists(font)) GTEST_SKIP() << font << " is installed by scripts/setup";
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 30).program(0, 1, 48).control(0, 0, 7, 127).control(0, 1, 7, 127);
    for (int beat = 0; beat < 12; ++beat) {
        for (int key : {40 + beat % 12, 47 + beat % 12, 52 + beat % 12}) t.noteOn(0, 0, key, 127);
        t.noteOn(0, 1, 64 + beat % 5, 127).noteOn(0, 9, beat % 2 ? 38 : 36, 127);
        t.noteOff(480, 0, 40 + beat % 12).noteOff(0, 0, 47 + beat % 12).noteOff(0, 0, 52 + beat % 12);
        t.noteOff(0, 1, 64 + beat % 5).noteOff(0, 9, beat % 2 ? 38 : 36);
    }
    test::TempDir dir;
    test::WriteFileBytes(dir.file("loud.mid"), test::MakeMidiFile(0, 480, {t}));
    fs::create_directories(dir.file("out"));
    std::string log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", font, "-o", dir.file("out"), "--format", "mp3,opus",
                                "--rehearsal-set", "--others-db", "0", "--part", "channel:1", "--part", "channel:10",
                                dir.file("loud.mid")},
                               &log, true),
              0)
        << log;
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
        const std::string name = entry.path().filename().string();
        if (name.find("(forward)") == std::string::npos) continue;
        ++checked;
        EXPECT_LE(test::FfmpegMeter(entry.path().string()).truePeakDb, -1.0) << name;
    }
    EXPECT_EQ(checked, 4) << log;
}

}  // namespace
}  // namespace quavrel::rehearsal_test
