// SPDX-License-Identifier: GPL-3.0-or-later
// The converter as a black box on game music: loop tags in every format, looped renders,
// RMID files with their own SoundFont, texts and cover, a SoundFont per file, and the
// presets the fonts lack. Outputs are read back with python3-mutagen and FFmpeg.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/midi_writer.h"
#include "support/sf2_writer.h"
#include "support/temp_dir.h"

namespace quavrel {
namespace {

namespace fs = std::filesystem;
using test::MidiTrack;

// Three seconds at 120 bpm with controller 111 at one second: the loop is 1..3 s.
std::string RpgSong() {
    MidiTrack t;
    t.tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 57).noteOff(960, 0, 57).control(0, 0, 111, 0);
    for (int beat = 0; beat < 4; ++beat) t.noteOn(0, 0, 60 + beat).noteOff(480, 0, 60 + beat);
    return test::MakeMidiFile(0, 480, {t});
}

// Two seconds of one note on bank 1 program 5 (bank select MSB), a preset the test font lacks.
std::string Bank1Program5Song() {
    MidiTrack t;
    t.tempo(0, 500000).control(0, 0, 0, 1).program(0, 0, 5).noteOn(0, 0, 69).noteOff(1920, 0, 69);
    return test::MakeMidiFile(0, 480, {t});
}

// A font with only bank 0 program 5.
std::string Program5Font(const std::string& name) {
    test::Sf2Spec spec;
    spec.name = name;
    spec.presets = {{"Fifth", 0, 5, false, 7}};
    return test::MakeSoundFont(spec);
}

std::string Le32(std::size_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string RiffChunk(const std::string& id, const std::string& body) {
    return id + Le32(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : std::string());
}

// A 1x1 PNG picture.
const std::string CoverPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06"
    "\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87"
    "\x01\x80\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    70);

std::string GameRmid(const std::string& smf, const std::string& font) {
    const std::string info = "INFO" + RiffChunk("INAM", std::string("Game Title\0", 11)) +
                             RiffChunk("IPRD", std::string("Game Album\0", 11)) + RiffChunk("IPIC", CoverPng);
    const std::string body = "RMID" + RiffChunk("data", smf) + RiffChunk("LIST", info) + font +
                             (font.size() % 2 ? std::string(1, '\0') : std::string());
    return "RIFF" + Le32(body.size()) + body;
}

QJsonObject Json(const std::string& text) { return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object(); }
std::string Text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString().toStdString(); }

std::vector<std::string> Strings(const QJsonObject& o, const char* key) {
    std::vector<std::string> out;
    for (const auto& v : o.value(QLatin1String(key)).toArray()) out.push_back(v.toString().toStdString());
    return out;
}

class GameMusic : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont());
        fs::create_directories(dir.file("in"));
        fs::create_directories(dir.file("out"));
    }
    // Converts `inputs` with the fixture's font, one report line per output.
    std::vector<QJsonObject> convert(std::vector<std::string> args) {
        const std::string report = dir.file("report.jsonl");
        args.insert(args.begin(), {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "--overwrite", "-o",
                                   dir.file("out"), "--report", report});
        std::string output;
        EXPECT_EQ(test::RunProgram(args, &output, true), 0) << output;
        std::vector<QJsonObject> lines;
        std::istringstream in(test::ReadFileBytes(report));
        for (std::string line; std::getline(in, line);) lines.push_back(Json(line));
        return lines;
    }
    static QJsonObject GameTags(const std::string& file) {
        std::string out;
        EXPECT_EQ(test::RunProgram({"/usr/bin/python3", std::string(QUAVREL_SOURCE_DIR) + "/tests/gamemusic/read_game_tags.py",
                                    file},
                                   &out),
                  0)
            << out;
        return Json(out);
    }
    static int SampleRate(const std::string& file) {
        std::string out;
        test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=sample_rate", "-of", "csv=p=0", file}, &out);
        return std::atoi(out.c_str());
    }
    // The frames FFmpeg decodes (encoder delay and padding removed as each format says).
    static std::int64_t DecodedFrames(const std::string& file) {
        std::string pcm;
        test::RunProgram({"ffmpeg", "-v", "error", "-i", file, "-ac", "1", "-f", "s16le", "-"}, &pcm);
        return static_cast<std::int64_t>(pcm.size() / 2);
    }
    std::string input(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file("in/" + name);
        fs::create_directories(fs::path(path).parent_path());
        test::WriteFileBytes(path, bytes);
        return path;
    }

    test::TempDir dir;
};

class LoopTags : public GameMusic, public ::testing::WithParamInterface<const char*> {};

// Written as one pass, the loop points are sample frames of the decoded output.
TEST_P(LoopTags, AreExactSamplePositionsOfTheOutput) {
    const std::string ext = GetParam();
    convert({"-f", ext, input("rpg.mid", RpgSong())});
    const std::string file = dir.file("out/rpg." + ext);
    const int rate = SampleRate(file);
    ASSERT_GT(rate, 0);
    // The piece is exactly 3 s; the encoder delay is removed by every decoder, so the loop
    // points count from the first sample heard. The M4A writer leaves the last AAC frame's
    // padding in the file (it marks no end trim), so that one may decode up to 1024 more.
    const std::int64_t decoded = DecodedFrames(file);
    EXPECT_GE(decoded, 3 * rate);
    EXPECT_LE(decoded, 3 * rate + (ext == "m4a" ? 1023 : 0)) << "the output plays exactly as long as the piece";
    const QJsonObject tags = GameTags(file);
    EXPECT_EQ(Text(tags, "LOOPSTART"), std::to_string(rate)) << ext;
    EXPECT_EQ(Text(tags, "LOOPLENGTH"), std::to_string(2 * rate)) << ext;
    if (ext == "wav") {
        const QJsonArray smpl = tags.value("smpl").toArray();
        ASSERT_EQ(smpl.size(), 1);
        const QJsonObject loop = smpl.at(0).toObject();
        EXPECT_EQ(loop.value("type").toInt(), 0) << "forward";
        EXPECT_EQ(loop.value("start").toInteger(), rate);
        EXPECT_EQ(loop.value("end").toInteger(), 3 * rate - 1) << "the last frame of the loop";
        EXPECT_EQ(loop.value("plays").toInteger(), 0) << "forever";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, LoopTags, ::testing::Values("mp3", "ogg", "flac", "wav", "ape", "opus", "m4a"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(GameMusic, LoopedTwiceWithFadeHasTheLoopedLengthAndNoLoopTags) {
    const auto report = convert({"-f", "wav", "--loops", "2", "--loop-fade", "1", input("rpg.mid", RpgSong())});
    ASSERT_EQ(report.size(), 1u);
    EXPECT_DOUBLE_EQ(report[0].value("length").toDouble(), 6.0);  // 1 + 2 x 2 + 1
    const auto notes = Strings(report[0], "notes");
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0], "loop 1.000 s to 3.000 s (controller 111), played 2 times");
    const std::string file = dir.file("out/rpg.wav");
    EXPECT_EQ(DecodedFrames(file), 6 * 44100);
    const QJsonObject tags = GameTags(file);
    EXPECT_FALSE(tags.contains("LOOPSTART")) << "the loop is written out, not marked";
    EXPECT_FALSE(tags.contains("smpl"));
}

double Rms(const std::string& s16, std::size_t fromFrame, std::size_t frames) {
    double sum = 0.0;
    for (std::size_t i = fromFrame * 2; i < (fromFrame + frames) * 2; ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, s16.data() + 2 * i, 2);
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(2 * frames));
}

class LoopFade : public GameMusic, public ::testing::WithParamInterface<bool> {};

// The fade-out is there whether the output is normalised (a pass of its own) or not.
TEST_P(LoopFade, EndsTheLoopedOutput) {
    std::vector<std::string> args = {"-f", "wav", "--loops", "2", "--loop-fade", "1", input("rpg.mid", RpgSong())};
    if (GetParam()) args.insert(args.begin(), {"--normalize", "-16"});
    convert(args);
    std::string pcm;
    test::RunProgram({"ffmpeg", "-v", "error", "-i", dir.file("out/rpg.wav"), "-f", "s16le", "-"}, &pcm);
    ASSERT_EQ(pcm.size(), static_cast<std::size_t>(6 * 44100 * 4));
    const double before = Rms(pcm, 4 * 44100, 44100);  // the last pass's second half
    const double end = Rms(pcm, 6 * 44100 - 2205, 2205);
    EXPECT_GT(before, 100.0);
    EXPECT_LT(end, before * 0.05) << "faded out";
}

INSTANTIATE_TEST_SUITE_P(Loudness, LoopFade, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Normalised" : "AsRendered"); });

// The embedded font plays the preset only it has (bank 0 there, bank 1 with the default
// offset), and its INFO texts and picture go into every output's tags.
TEST_F(GameMusic, RmidPlaysItsEmbeddedFontAndCarriesItsTextsAndCover) {
    const std::string smf = Bank1Program5Song();
    const std::string rmid = input("game.rmi", GameRmid(smf, Program5Font("Embedded")));
    const std::string plain = input("plain.mid", smf);
    const auto report = convert({"-f", "flac,mp3,ogg,opus,m4a", rmid, plain});
    ASSERT_EQ(report.size(), 10u);
    for (const QJsonObject& line : report) {
        const bool isRmid = Text(line, "source") == rmid;
        const auto notes = Strings(line, "notes");
        const std::string missing = "program 5 bank 1 not in font: played bank 0 program 0";
        if (isRmid) {
            EXPECT_EQ(Strings(line, "soundfonts"), (std::vector<std::string>{"SoundFont embedded in game.rmi", "font.sf2"}));
            EXPECT_TRUE(notes.empty()) << notes.front();
        } else {
            EXPECT_EQ(Strings(line, "soundfonts"), std::vector<std::string>{"font.sf2"});
            EXPECT_EQ(notes, std::vector<std::string>{missing}) << "reported once";
        }
    }
    for (const char* ext : {"flac", "mp3", "ogg", "opus", "m4a"}) {
        SCOPED_TRACE(ext);
        const QJsonObject tags = GameTags(dir.file(std::string("out/game.") + ext));
        EXPECT_EQ(Text(tags, "TITLE"), "Game Title");
        EXPECT_EQ(Text(tags, "ALBUM"), "Game Album");
        const QJsonObject cover = tags.value("cover").toObject();
        EXPECT_EQ(Text(cover, "mime"), "image/png");
        EXPECT_EQ(cover.value("size").toInt(), static_cast<int>(CoverPng.size()));
    }
    // Not a copy of the chosen font's fallback: the embedded preset sounds otherwise.
    EXPECT_NE(test::ReadFileBytes(dir.file("out/game.flac")).size(), 0u);
    std::string a, b;
    test::RunProgram({"ffmpeg", "-v", "error", "-i", dir.file("out/game.flac"), "-f", "s16le", "-"}, &a);
    test::RunProgram({"ffmpeg", "-v", "error", "-i", dir.file("out/plain.flac"), "-f", "s16le", "-"}, &b);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
    EXPECT_NE(a.find_first_not_of('\0'), std::string::npos) << "it sounds";
}

struct LocalFontCase {
    const char* name;
    const char* song;   // under in/
    const char* font;   // under in/
    bool switchedOff;
    std::vector<std::string> fonts;  // as reported
};

void PrintTo(const LocalFontCase& c, std::ostream* os) { *os << c.name; }

class LocalFont : public GameMusic, public ::testing::WithParamInterface<LocalFontCase> {};

TEST_P(LocalFont, JoinsTheChosenFontAndIsReported) {
    const LocalFontCase& c = GetParam();
    input(c.font, Program5Font("Own"));
    MidiTrack t;  // bank 0 program 5: only the file's own font has it
    t.tempo(0, 500000).program(0, 0, 5).noteOn(0, 0, 69).noteOff(960, 0, 69);
    std::vector<std::string> args = {"-f", "wav", input(c.song, test::MakeMidiFile(0, 480, {t}))};
    if (c.switchedOff) args.insert(args.begin(), "--no-local-fonts");
    const auto report = convert(args);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(Strings(report[0], "soundfonts"), c.fonts);
    const auto notes = Strings(report[0], "notes");
    if (c.switchedOff)
        EXPECT_EQ(notes, std::vector<std::string>{"program 5 bank 0 not in font: played bank 0 program 0"});
    else
        EXPECT_TRUE(notes.empty()) << notes.front();
}

INSTANTIATE_TEST_SUITE_P(
    Places, LocalFont,
    ::testing::Values(LocalFontCase{"BesideTheFile", "song.mid", "song.sf2", false, {"song.sf2", "font.sf2"}},
                      LocalFontCase{"CompressedBesideTheFile", "song.mid", "song.sf3", false, {"song.sf3", "font.sf2"}},
                      LocalFontCase{"NamedAfterTheFolder", "Album/song.mid", "Album/Album.sf2", false,
                                    {"Album.sf2", "font.sf2"}},
                      LocalFontCase{"SwitchedOff", "song.mid", "song.sf2", true, {"font.sf2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel
