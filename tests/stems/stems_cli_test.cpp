// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-convert --stems / --labels as a black box: the files, the manifest, the sum of the
// stems against the mix (decoded by ffmpeg), --update and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

class StemsCli : public ConverterTest {
protected:
    std::vector<std::string> stemFiles(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

struct ModeCase {
    const char* name;
    const char* mode;
    std::vector<std::string> files;  // beside manifest.json
    // Per stem: channel, program, drum, GM family, preset that played, notes.
    struct Stem {
        int channel, program;
        bool drum;
        const char* family;
        const char* preset;
        int notes;
    };
    std::vector<Stem> stems;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class StemModes : public StemsCli, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(StemModes, OneFilePerPartWithItsManifest) {
    const ModeCase& c = GetParam();
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    std::string log;
    ASSERT_EQ(convert({"--format", "flac", "--stems", c.mode, dir.file("piece.mid")}, &log), 0) << log;
    const std::string folder = dir.file("out/piece.stems");
    std::vector<std::string> expected = c.files;
    expected.push_back("manifest.json");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stemFiles(folder), expected);
    // The silent controller channel has no stem; nothing temporary is left beside the folder.
    for (const auto& e : fs::directory_iterator(dir.file("out")))
        EXPECT_EQ(e.path().filename().string().rfind(".quavrel", 0), std::string::npos) << e.path();

    EXPECT_EQ(SchemaProblems(folder + "/manifest.json"), "");
    const QJsonObject m = ReadJson(folder + "/manifest.json");
    EXPECT_EQ(m["sample_rate"].toInt(), 44100);
    EXPECT_EQ(Str(m["settings"].toObject()["stems"]), c.mode);
    std::string digest;  // sha256sum is the oracle of our digest
    test::RunProgram({"sha256sum", dir.file("piece.mid")}, &digest);
    EXPECT_EQ(Str(m["source"].toObject()["sha256"]), digest.substr(0, 64));
    EXPECT_EQ(Str(m["soundfont"].toObject()["name"]), "Quavrel Test Sine");
    EXPECT_EQ(Str(m["soundfont"].toObject()["sha256"]).size(), 64u);
    EXPECT_NEAR(m["midi_length_seconds"].toDouble(), 2.0, 0.01);
    EXPECT_EQ(Str(m["mix"].toObject()["files"].toArray()[0]), "piece.flac");
    const QJsonArray stems = m["stems"].toArray();
    ASSERT_EQ(stems.size(), static_cast<qsizetype>(c.stems.size()));
    for (qsizetype i = 0; i < stems.size(); ++i) {
        const QJsonObject s = stems[i].toObject();
        const auto& want = c.stems[static_cast<std::size_t>(i)];
        SCOPED_TRACE(Str(s["file"]));
        EXPECT_EQ(s["index"].toInt(), i + 1);
        EXPECT_EQ(Str(s["file"]), c.files[static_cast<std::size_t>(i)]);
        EXPECT_EQ(s["channels"].toArray()[0].toInt(), want.channel);
        EXPECT_EQ(s["program"].toInt(), want.program);
        EXPECT_EQ(s["is_drum"].toBool(), want.drum);
        EXPECT_EQ(Str(s["gm_family"]), want.family);
        EXPECT_EQ(Str(s["preset"]), want.preset);
        EXPECT_EQ(s["note_count"].toInt(), want.notes);
        EXPECT_FALSE(s["silent"].toBool());
        EXPECT_TRUE(s["integrated_lufs"].isDouble());
        EXPECT_LT(s["first_note_on"].toDouble(), s["last_note_off"].toDouble());
        // Each stem is a real FLAC file, tagged "<piece> - <stem>".
        std::string probe;
        test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:format_tags=title", "-of",
                          "default=nw=1:nk=1", folder + "/" + Str(s["file"])},
                         &probe);
        EXPECT_NE(probe.find("flac"), std::string::npos) << probe;
        EXPECT_NE(probe.find(" - " + Str(s["title"])), std::string::npos) << probe;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StemModes,
    ::testing::Values(
        ModeCase{"per_channel", "channel",
                 {"01 Melody - Acoustic Grand Piano.flac", "02 Bass - String Ensemble 1.flac", "03 Drums - Standard Kit.flac"},
                 {{0, 0, false, "Piano", "Sine", 4}, {1, 48, false, "Ensemble", "Low Sine", 1}, {9, 0, true, "Drums", "Test Drums", 4}}},
        ModeCase{"per_instrument", "instrument",
                 {"01 Melody - Acoustic Grand Piano.flac", "02 Melody - Bright Acoustic Piano.flac",
                  "03 Bass - String Ensemble 1.flac", "04 Drums - Standard Kit.flac"},
                 {{0, 0, false, "Piano", "Sine", 2},
                  {0, 1, false, "Piano", "Octave Sine", 2},
                  {1, 48, false, "Ensemble", "Low Sine", 1},
                  {9, 0, true, "Drums", "Test Drums", 4}}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

struct SumCase {
    const char* name;
    std::vector<std::string> options;
    int velocity;
    int chord;
    bool limited;  // the mix reaches the limiter's ceiling
    double seconds = 0.0;  // the mix's expected length, when the case sets it
    bool loopMark = false;
    int stems = 4;         // the fixture's four parts, and the effects stem when shared
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class StemSums : public StemsCli, public ::testing::WithParamInterface<SumCase> {};

// sum(stems) = mix within float rounding: the residual stays below -90 dBFS, and every stem
// is as long as the mix.
TEST_P(StemSums, StemsAddUpToTheMix) {
    const SumCase& c = GetParam();
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece(c.velocity, c.chord, c.loopMark));
    std::vector<std::string> args = {"--format", "wav", "--wav-bits", "float", "--stems", "instrument"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.file("piece.mid"));
    std::string log;
    ASSERT_EQ(convert(args, &log), 0) << log;
    int stems = 0;
    double peak = 0.0;
    const double residual = StemResidual(dir.file("out/piece.wav"), dir.file("out/piece.stems"), ".wav", stems, &peak);
    ASSERT_GE(residual, 0.0) << "a stem's length differs from the mix's";
    EXPECT_EQ(stems, c.stems);
    EXPECT_LT(20.0 * std::log10(residual + 1e-30), -90.0) << "residual " << residual;
    if (c.limited) {
        EXPECT_GT(peak, 0.85) << "the limiter was expected to hold the mix at its ceiling";
    }
    EXPECT_LE(peak, 0.8913);  // -1 dBFS
    if (c.seconds > 0.0) {
        const std::vector<float> mix = DecodeFloat(dir.file("out/piece.wav"));
        EXPECT_NEAR(static_cast<double>(mix.size()) / 2.0 / 44100.0, c.seconds, 0.01);
        if (c.loopMark) {  // the second pass (2.0 s to 3.5 s) plays its notes (all but the bass), not just tails
            float second = 0.0f;
            for (std::size_t i = 2 * 44100 * 2; i < std::min<std::size_t>(mix.size(), 2 * 44100 * 3.4); ++i)
                second = std::max(second, std::abs(mix[i]));
            EXPECT_GT(second, 0.05f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Finishing, StemSums,
    ::testing::Values(SumCase{"plain", {}, 100, 1, false},
                      SumCase{"limiter", {}, 127, 12, true},
                      SumCase{"normalised", {"--normalize", "-6"}, 100, 3, true},
                      SumCase{"natural_ending", {"--ending", "natural"}, 100, 1, false},
                      SumCase{"no_effects", {"--no-effects"}, 100, 2, false},
                      // intro 0.5 s, the 1.5 s loop twice, then 1 s of it fading out
                      SumCase{"looped", {"--loops", "2", "--loop-fade", "1"}, 100, 1, false, 4.5, true},
                      // dry stems and one with the reverb and chorus of all
                      SumCase{"shared_effects", {"--stem-effects", "shared"}, 100, 2, false, 0.0, false, 5}),
    [](const ::testing::TestParamInfo<SumCase>& info) { return std::string(info.param.name); });

// The same on real music: a GM arrangement of the examples with the Debian GM SoundFont (reverb,
// chorus, many voices), per instrument and normalised so that the limiter works too.
TEST_F(StemsCli, StemsOfRealMusicAddUpToTheMix) {
    const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
    std::string log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", font, "-o", dir.file("out"), "--overwrite", "-q",
                                "--format", "wav", "--wav-bits", "float", "--stems", "instrument", "--normalize", "-9",
                                std::string(QUAVREL_SOURCE_DIR) + "/examples/gs_march.mid"},
                               &log, true),
              0)
        << log;
    int stems = 0;
    const double residual = StemResidual(dir.file("out/gs_march.wav"), dir.file("out/gs_march.stems"), ".wav", stems);
    ASSERT_GE(residual, 0.0) << "a stem's length differs from the mix's";
    EXPECT_GT(stems, 3);
    EXPECT_LT(20.0 * std::log10(residual + 1e-30), -90.0) << "residual " << residual;
}

// A normalised MP3 at 128 kbit/s decodes about 0.45 dB off its target, so the mix is written
// once more at a corrected gain; its stems must follow, or they no longer add up to it.
TEST_F(StemsCli, StemsOfANormalisedLossyMixFollowItsCorrectedGain) {
    const std::string font = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed";
    std::string log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", font, "-o", dir.file("out"), "--overwrite", "-q",
                                "--format", "mp3", "--mp3-bitrate", "128", "--stems", "channel", "--normalize", "-16",
                                std::string(QUAVREL_SOURCE_DIR) + "/examples/gs_march.mid"},
                               &log, true),
              0)
        << log;
    const std::vector<float> mix = DecodeFloat(dir.file("out/gs_march.mp3"));
    std::vector<double> sum(mix.size(), 0.0);
    for (const auto& e : fs::directory_iterator(dir.file("out/gs_march.stems"))) {
        if (e.path().extension() != ".mp3") continue;
        const std::vector<float> stem = DecodeFloat(e.path().string());
        ASSERT_EQ(stem.size(), mix.size()) << e.path();
        for (std::size_t i = 0; i < stem.size(); ++i) sum[i] += stem[i];
    }
    double mixEnergy = 0.0, sumEnergy = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        mixEnergy += static_cast<double>(mix[i]) * mix[i];
        sumEnergy += sum[i] * sum[i];
    }
    ASSERT_GT(mixEnergy, 0.0);
    EXPECT_NEAR(10.0 * std::log10(sumEnergy / mixEnergy), 0.0, 0.1) << "the stems' level differs from the mix's";
}

// Shared effects: the parts come out dry and one more stem, the last, holds the reverb and
// chorus of them all; the manifest says which is which.
TEST_F(StemsCli, SharedEffectsGoToAStemOfTheirOwn) {
    // Two channels that send to the reverb (controller 91) and the drums.
    test::MidiTrack a, b, drums;
    a.trackName(0, "Lead").control(0, 0, 91, 127).program(0, 0, 0).noteOn(0, 0, 64, 100).noteOff(960, 0, 64);
    b.trackName(0, "Pad").control(0, 1, 91, 127).program(0, 1, 48).noteOn(480, 1, 48, 100).noteOff(960, 1, 48);
    drums.trackName(0, "Drums").noteOn(0, 9, 36, 100).noteOff(480, 9, 36);
    test::WriteFileBytes(dir.file("piece.mid"), test::MakeMidiFile(1, 480, {a, b, drums}));
    std::string log;
    ASSERT_EQ(convert({"--format", "wav", "--stems", "channel", "--stem-effects", "shared", dir.file("piece.mid")}, &log),
              0)
        << log;
    EXPECT_EQ(SchemaProblems(dir.file("out/piece.stems/manifest.json")), "");
    const QJsonObject m = ReadJson(dir.file("out/piece.stems/manifest.json"));
    EXPECT_EQ(Str(m["settings"].toObject()["stem_effects"]), "shared");
    const QJsonArray stems = m["stems"].toArray();
    ASSERT_EQ(stems.size(), 4);  // channels 0, 1 and 9, then the effects
    for (qsizetype i = 0; i < 3; ++i) EXPECT_FALSE(stems[i].toObject()["is_effects"].toBool());
    const QJsonObject effects = stems[3].toObject();
    EXPECT_EQ(Str(effects["file"]), "04 Effects - Reverb and Chorus.wav");
    EXPECT_TRUE(effects["is_effects"].toBool());
    EXPECT_TRUE(effects["channels"].toArray().isEmpty());
    EXPECT_TRUE(effects["program"].isNull());
    EXPECT_EQ(Str(effects["gm_family"]), "Effects");
    EXPECT_EQ(effects["note_count"].toInt(), 0);
    EXPECT_FALSE(effects["silent"].toBool()) << "the test font's notes send to the reverb";
    EXPECT_TRUE(fs::exists(dir.file("out/piece.stems/04 Effects - Reverb and Chorus.wav")));
}

TEST_F(StemsCli, UpdateSkipsACompleteSetAndRedoesOneWithAStemMissing) {
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    const std::string report = dir.file("report.jsonl");
    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", "--report", report, dir.file("piece.mid")}), 0);
    EXPECT_NE(test::ReadFileBytes(report).find("\"manifest\":\"" + dir.file("out/piece.stems/manifest.json") + "\""),
              std::string::npos)
        << test::ReadFileBytes(report);

    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", "--update", "--report", report, dir.file("piece.mid")}), 0);
    EXPECT_NE(test::ReadFileBytes(report).find("\"status\":\"Up to date\""), std::string::npos);
    EXPECT_NE(test::ReadFileBytes(report).find("\"manifest\":"), std::string::npos);

    const std::string drums = dir.file("out/piece.stems/03 Drums - Standard Kit.flac");
    ASSERT_TRUE(fs::remove(drums));
    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", "--update", "--report", report, dir.file("piece.mid")}), 0);
    EXPECT_NE(test::ReadFileBytes(report).find("\"status\":\"Done!\""), std::string::npos);
    EXPECT_NE(test::ReadFileBytes(report).find("\"reason\":\"stems incomplete\""), std::string::npos)
        << test::ReadFileBytes(report);
    EXPECT_TRUE(fs::exists(drums));

    // Another mode is another set: not up to date.
    ASSERT_EQ(convert({"--format", "flac", "--stems", "instrument", "--update", "--report", report, dir.file("piece.mid")}), 0);
    EXPECT_NE(test::ReadFileBytes(report).find("\"status\":\"Done!\""), std::string::npos);
    EXPECT_NE(test::ReadFileBytes(report).find("\"reason\":\"stem settings changed\""), std::string::npos)
        << test::ReadFileBytes(report);
    EXPECT_TRUE(fs::exists(dir.file("out/piece.stems/02 Melody - Bright Acoustic Piano.flac")));
    EXPECT_FALSE(fs::exists(drums));  // the earlier set was replaced as a whole
}

// The mix alone made again from an edited source leaves a stem set of the old piece: the
// set is judged by what it was made from, not by the mix beside it.
TEST_F(StemsCli, UpdateRedoesStemsMadeFromAnEarlierSource) {
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    const std::string report = dir.file("report.jsonl");
    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", dir.file("piece.mid")}), 0);
    std::string edited = FourChannelPiece();
    const auto name = edited.find("Melody");
    ASSERT_NE(name, std::string::npos);
    edited[name] = 'm';
    test::WriteFileBytes(dir.file("piece.mid"), edited);
    ASSERT_EQ(convert({"--format", "flac", "--stems", "off", dir.file("piece.mid")}), 0);

    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", "--update", "--report", report, dir.file("piece.mid")}), 0);
    EXPECT_NE(test::ReadFileBytes(report).find("\"status\":\"Done!\""), std::string::npos);
    // "source newer" where the file system keeps no notes with files (judged by times).
    const std::string written = test::ReadFileBytes(report);
    EXPECT_TRUE(written.find("\"reason\":\"source changed\"") != std::string::npos ||
                written.find("\"reason\":\"source newer\"") != std::string::npos)
        << written;
}

TEST_F(StemsCli, EveryFormatGetsItsStemsAndTheFilesAreTheSameWhateverTheJobs) {
    for (const char* name : {"a.mid", "b.mid", "c.mid"}) test::WriteFileBytes(dir.file(name), FourChannelPiece());
    auto run = [&](const char* jobs, const std::string& out) {
        fs::create_directories(out);
        std::string log;
        EXPECT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", out, "--overwrite", "-q",
                                    "-j", jobs, "--format", "flac,opus", "--stems", "instrument", "--labels",
                                    dir.file("a.mid"), dir.file("b.mid"), dir.file("c.mid")},
                                   &log, true),
                  0)
            << log;
    };
    run("1", dir.file("one"));
    run("3", dir.file("three"));
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.file("one")))
        if (e.is_regular_file()) files.push_back(fs::relative(e.path(), dir.file("one")).string());
    // 3 x (2 mixes + a folder of 4 stems x 2 formats, manifest and labels)
    EXPECT_EQ(files.size(), 3u * (2 + 4 * 2 + 2));
    EXPECT_TRUE(fs::exists(dir.file("one/a.stems/04 Drums - Standard Kit.opus")));
    for (const std::string& f : files)
        EXPECT_EQ(test::ReadFileBytes(dir.file("one/" + f)), test::ReadFileBytes(dir.file("three/" + f))) << f;
}

struct SecondFormatCase {
    const char* name;
    std::vector<std::string> second;  // the options of the second run (besides --format flac)
    bool keepsFirst;                  // the first format's stems stay in the set
};

void PrintTo(const SecondFormatCase& c, std::ostream* os) { *os << c.name; }

class StemSecondFormat : public StemsCli, public ::testing::WithParamInterface<SecondFormatCase> {};

// A second run that writes the piece in another format adds its stems to the set when both
// come from the same rendering; otherwise the set is the new one alone.
TEST_P(StemSecondFormat, KeepsTheFirstFormatsStemsWhereTheyStillBelong) {
    const SecondFormatCase& c = GetParam();
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece());
    const std::vector<std::string> first = {"--format", "wav", "--wav-bits", "float", "--stems", "channel"};
    std::vector<std::string> args = first;
    args.push_back(dir.file("piece.mid"));
    std::string log;
    ASSERT_EQ(convert(args, &log), 0) << log;
    args = {"--format", "flac", "--stems", "channel"};
    args.insert(args.end(), c.second.begin(), c.second.end());
    args.push_back(dir.file("piece.mid"));
    ASSERT_EQ(convert(args, &log), 0) << log;

    const std::string folder = dir.file("out/piece.stems");
    EXPECT_EQ(SchemaProblems(folder + "/manifest.json"), "");
    const QJsonObject m = ReadJson(folder + "/manifest.json");
    std::vector<std::string> extensions, mixes;
    for (const auto& v : m["settings"].toObject()["extensions"].toArray()) extensions.push_back(Str(v));
    for (const auto& v : m["mix"].toObject()["files"].toArray()) mixes.push_back(Str(v));
    const std::vector<std::string> wanted = c.keepsFirst ? std::vector<std::string>{"flac", "wav"} : std::vector<std::string>{"flac"};
    EXPECT_EQ(extensions, wanted);
    EXPECT_EQ(mixes.size(), wanted.size());
    for (const auto& stem : m["stems"].toArray()) {
        const QJsonArray files = stem.toObject()["files"].toArray();
        EXPECT_EQ(files.size(), static_cast<qsizetype>(wanted.size()));
        for (const auto& f : files) EXPECT_TRUE(fs::exists(folder + "/" + Str(f))) << Str(f);
    }
    int wavStems = 0;
    for (const auto& e : fs::directory_iterator(folder)) wavStems += e.path().extension() == ".wav";
    EXPECT_EQ(wavStems, c.keepsFirst ? 3 : 0);
    if (c.keepsFirst) {
        // The kept stems still add up to the mix they were made with.
        int stems = 0;
        const double residual = StemResidual(dir.file("out/piece.wav"), folder, ".wav", stems);
        EXPECT_EQ(stems, 3);
        EXPECT_LT(20.0 * std::log10(residual + 1e-30), -90.0);
        // Both formats are up to date now, whichever is asked for.
        for (const std::vector<std::string>& again : {first, std::vector<std::string>{"--format", "flac", "--stems", "channel"}}) {
            args = again;
            args.insert(args.end(), {"--wav-bits", "float", "--update", "--report", dir.file("again.jsonl"), dir.file("piece.mid")});
            ASSERT_EQ(convert(args, &log), 0) << log;
            EXPECT_NE(test::ReadFileBytes(dir.file("again.jsonl")).find("\"status\":\"Up to date\""), std::string::npos)
                << test::ReadFileBytes(dir.file("again.jsonl"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StemSecondFormat,
    ::testing::Values(SecondFormatCase{"same_rendering", {"--wav-bits", "float"}, true},
                      // the first format's mix is not what this run would make of it
                      SecondFormatCase{"first_mix_outdated", {"--wav-bits", "16"}, false},
                      SecondFormatCase{"other_sound", {"--wav-bits", "float", "--no-effects"}, false}),
    [](const ::testing::TestParamInfo<SecondFormatCase>& info) { return std::string(info.param.name); });

// With its loop played twice the piece is longer than the file: the manifest gives both.
TEST_F(StemsCli, TheManifestGivesTheMidiLengthAndTheRenderedLength) {
    test::WriteFileBytes(dir.file("piece.mid"), FourChannelPiece(100, 1, true));
    std::string log;
    ASSERT_EQ(convert({"--format", "wav", "--stems", "channel", "--loops", "2", "--loop-fade", "1", dir.file("piece.mid")}, &log),
              0)
        << log;
    const std::string manifest = dir.file("out/piece.stems/manifest.json");
    EXPECT_EQ(SchemaProblems(manifest), "");
    const QJsonObject m = ReadJson(manifest);
    std::string mido;  // the MIDI length as mido reads it
    ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", "import mido, sys; print(mido.MidiFile(sys.argv[1]).length)",
                                dir.file("piece.mid")},
                               &mido),
              0)
        << mido;
    EXPECT_NEAR(m["midi_length_seconds"].toDouble(), std::stod(mido), 0.001);
    std::string probe;  // the rendered length as ffprobe reads the mix
    test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1",
                      dir.file("out/piece.wav")},
                     &probe);
    EXPECT_NEAR(m["rendered_length_seconds"].toDouble(), std::stod(probe), 0.001);
    EXPECT_NEAR(m["rendered_length_seconds"].toDouble(), 4.5, 0.01);
}

std::string Le32(std::size_t n) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return out;
}

// An RMID file with a font of its own inside and one named after it beside it: the manifest
// names each with its path and SHA-256 (sha256sum and Python's hashlib are the judges).
TEST_F(StemsCli, TheManifestNamesEachStackedFontWithItsPathAndDigest) {
    test::Sf2Spec embeddedSpec;
    embeddedSpec.name = "Embedded";
    const std::string embedded = test::MakeSoundFont(embeddedSpec);
    const std::string smf = FourChannelPiece();
    const std::string body = "RMID" + std::string("data") + Le32(smf.size()) + smf + (smf.size() % 2 ? std::string(1, '\0') : "") +
                             embedded + (embedded.size() % 2 ? std::string(1, '\0') : "");
    test::WriteFileBytes(dir.file("piece.rmi"), "RIFF" + Le32(body.size()) + body);
    test::Sf2Spec localSpec;
    localSpec.name = "Local";
    test::WriteFileBytes(dir.file("piece.sf2"), test::MakeSoundFont(localSpec));
    test::WriteFileBytes(dir.file("embedded.sf2"), embedded);
    std::string log;
    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", dir.file("piece.rmi")}, &log), 0) << log;
    const std::string manifest = dir.file("out/piece.stems/manifest.json");
    EXPECT_EQ(SchemaProblems(manifest), "");
    const QJsonArray stacked = ReadJson(manifest)["soundfont"].toObject()["stacked"].toArray();
    ASSERT_EQ(stacked.size(), 2) << test::ReadFileBytes(manifest);
    auto digest = [](const std::string& file) {
        std::string out;
        test::RunProgram({"sha256sum", file}, &out);
        return out.substr(0, 64);
    };
    const QJsonObject top = stacked[0].toObject(), below = stacked[1].toObject();
    EXPECT_TRUE(top["embedded"].toBool());
    EXPECT_EQ(Str(top["path"]), dir.file("piece.rmi"));
    EXPECT_EQ(Str(top["sha256"]), digest(dir.file("embedded.sf2")));
    EXPECT_FALSE(below["embedded"].toBool());
    EXPECT_EQ(Str(below["path"]), dir.file("piece.sf2"));
    EXPECT_EQ(Str(below["name"]), "piece.sf2");
    EXPECT_EQ(Str(below["sha256"]), digest(dir.file("piece.sf2")));
}

TEST_F(StemsCli, AChannelThatShouldSoundButIsSilentIsFlaggedAndWarned) {
    // Channel 3 plays notes with its volume and expression at 0: they make no sound.
    test::MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).control(0, 3, 7, 0).control(0, 3, 11, 0);
    t.noteOn(0, 0, 60).noteOn(0, 3, 60).noteOff(960, 0, 60).noteOff(0, 3, 60);
    test::WriteFileBytes(dir.file("quiet.mid"), test::MakeMidiFile(0, 480, {t}));
    const std::string report = dir.file("report.jsonl");
    ASSERT_EQ(convert({"--format", "flac", "--stems", "channel", "--report", report, dir.file("quiet.mid")}), 0);
    const QJsonArray stems = ReadJson(dir.file("out/quiet.stems/manifest.json"))["stems"].toArray();
    ASSERT_EQ(stems.size(), 2);
    EXPECT_FALSE(stems[0].toObject()["silent"].toBool());
    EXPECT_TRUE(stems[1].toObject()["silent"].toBool());
    EXPECT_NE(test::ReadFileBytes(report).find("silent stem: 02"), std::string::npos) << test::ReadFileBytes(report);
}

}  // namespace
}  // namespace quavrel::stems_test
