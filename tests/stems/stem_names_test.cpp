// SPDX-License-Identifier: GPL-3.0-or-later
// Stem names from track names that are not UTF-8 or are long: the file, the manifest and the
// tag (read by ffprobe) name the stem alike, the name fits the file system, and --update
// finds the set it wrote up to date.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "stem_fixtures.h"
#include "support/sf2_writer.h"

namespace quavrel::stems_test {
namespace {

namespace fs = std::filesystem;

class StemNames : public ConverterTest {
protected:
    // FLAC stems per channel.
    int convertStems(std::vector<std::string> args, std::string* output = nullptr) {
        args.insert(args.begin(), {"--format", "flac", "--stems", "channel"});
        return convert(std::move(args), output);
    }
    // A piece whose one track, named `name` (raw bytes), plays two notes on channel 0.
    void writePiece(const std::string& file, const std::string& name) {
        test::MidiTrack t;
        t.trackName(0, name).tempo(0, 500000).program(0, 0, 0).noteOn(0, 0, 60).noteOff(480, 0, 60);
        test::WriteFileBytes(dir.file(file), test::MakeMidiFile(0, 480, {t}));
    }
    std::vector<std::string> stemFiles(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "manifest.json") names.push_back(e.path().filename().string());
        return names;
    }
    std::string titleTag(const std::string& file) const {
        std::string title;
        test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of", "default=nw=1:nk=1", file},
                         &title);
        while (!title.empty() && title.back() == '\n') title.pop_back();
        return title;
    }
};

struct EncodingCase {
    const char* name;
    std::string raw;       // the track name's bytes in the file
    const char* encoding;  // --text-encoding
    std::string decoded;   // as UTF-8
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class StemNameEncodings : public StemNames, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(StemNameEncodings, FileManifestAndTagAgree) {
    const EncodingCase& c = GetParam();
    writePiece("piece.mid", c.raw);
    std::string log;
    ASSERT_EQ(convertStems({"--text-encoding", c.encoding, dir.file("piece.mid")}, &log), 0) << log;
    const std::string expected = "01 " + c.decoded + " - Acoustic Grand Piano.flac";
    EXPECT_EQ(stemFiles(dir.file("out/piece.stems")), std::vector<std::string>{expected});
    const std::string manifest = dir.file("out/piece.stems/manifest.json");
    EXPECT_EQ(SchemaProblems(manifest), "");
    const QJsonObject stem = ReadJson(manifest)["stems"].toArray()[0].toObject();
    EXPECT_EQ(Str(stem["file"]), expected);
    EXPECT_EQ(Str(stem["track_names"].toArray()[0]), c.decoded);
    EXPECT_EQ(titleTag(dir.file("out/piece.stems/" + expected)), c.decoded + " - " + c.decoded + " - Acoustic Grand Piano");

    const std::string report = dir.file("report.jsonl");
    ASSERT_EQ(convertStems({"--text-encoding", c.encoding, "--update", "--report", report, dir.file("piece.mid")}), 0);
    EXPECT_NE(test::ReadFileBytes(report).find("\"status\":\"Up to date\""), std::string::npos)
        << test::ReadFileBytes(report);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, StemNameEncodings,
    ::testing::Values(EncodingCase{"windows_1252", "Caf\xE9s", "auto", "Caf\xC3\xA9s"},
                      EncodingCase{"raw_byte_e5", "Sp\xE5r 1", "auto", "Sp\xC3\xA5r 1"},
                      EncodingCase{"windows_1252_named", "Caf\xE9s", "windows-1252", "Caf\xC3\xA9s"},
                      EncodingCase{"utf8", "Sp\xC3\xA5r 1", "auto", "Sp\xC3\xA5r 1"},
                      // "ピアノ" in Shift-JIS
                      EncodingCase{"shift_jis", "\x83\x73\x83\x41\x83\x6D", "shift-jis",
                                   "\xE3\x83\x94\xE3\x82\xA2\xE3\x83\x8E"}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

struct LongNameCase {
    const char* name;
    std::string trackName;
};

void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }

class StemLongNames : public StemNames, public ::testing::WithParamInterface<LongNameCase> {};

// A track name too long for a file name: the stem's name is cut on a character boundary,
// keeps its number and instrument, and the title tag keeps the whole name.
TEST_P(StemLongNames, AreCutToFitKeepingNumberAndInstrument) {
    const LongNameCase& c = GetParam();
    writePiece("piece.mid", c.trackName);
    std::string log;
    ASSERT_EQ(convertStems({dir.file("piece.mid")}, &log), 0) << log;
    const std::vector<std::string> files = stemFiles(dir.file("out/piece.stems"));
    ASSERT_EQ(files.size(), 1u);
    const std::string& file = files[0];
    EXPECT_LE(file.size(), 255u);
    EXPECT_EQ(file.rfind("01 ", 0), 0u) << file;
    const std::string tail = "\xE2\x80\xA6 - Acoustic Grand Piano.flac";
    ASSERT_GT(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail) << file;
    // Python's strict decoder is the judge of a clean cut.
    std::string checked;
    EXPECT_EQ(test::RunProgram({"python3", "-c", "import sys; sys.argv[1].encode('utf-8', 'surrogateescape').decode('utf-8')",
                                file},
                               &checked, true),
              0)
        << checked;
    EXPECT_EQ(Str(ReadJson(dir.file("out/piece.stems/manifest.json"))["stems"].toArray()[0].toObject()["file"]), file);
    EXPECT_EQ(titleTag(dir.file("out/piece.stems/" + file)), c.trackName + " - " + c.trackName + " - Acoustic Grand Piano");
}

std::string Repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

INSTANTIATE_TEST_SUITE_P(Names, StemLongNames,
                         ::testing::Values(LongNameCase{"ascii_230", Repeat("a", 230)},
                                           LongNameCase{"emoji_70", Repeat("\xF0\x9F\x8E\xB9", 70)},
                                           LongNameCase{"accents_150", Repeat("\xC3\xA9", 150)}),
                         [](const ::testing::TestParamInfo<LongNameCase>& info) { return std::string(info.param.name); });

struct SourceNameCase {
    const char* name;
    std::size_t bytes;  // of the source's name without ".mid"
    bool fits;          // what goes beside the mix ("<name>.stems", "<name>.notes.csv") fits a file name
    std::vector<std::string> options = {"--stems", "channel"};
    const char* why = "is longer than the 255 bytes";  // the failure's cause
    const char* beside = ".stems";
};

void PrintTo(const SourceNameCase& c, std::ostream* os) { *os << c.name; }

class StemSourceNames : public StemNames, public ::testing::WithParamInterface<SourceNameCase> {};

// A long source name: where the stem folder's (or the labels') name fits, mix and stems are
// written (the hidden folder they are built in has a name that fits too); where it does not,
// the file fails as a whole and nothing of it is left.
TEST_P(StemSourceNames, WriteMixAndStemsTogetherOrNeither) {
    const SourceNameCase& c = GetParam();
    const std::string base(c.bytes, 'n');
    writePiece(base + ".mid", "Melody");
    const std::string report = dir.file("report.jsonl");
    std::string log;
    std::vector<std::string> args = {"--format", "flac"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"--report", report, dir.file(base + ".mid")});
    const int code = convert(args, &log);
    std::error_code ec;  // a name too long is an error, not an exception
    const bool mix = fs::exists(dir.file("out/" + base + ".flac"), ec);
    const bool folder = fs::exists(dir.file("out/" + base + c.beside), ec);
    if (c.fits) {
        EXPECT_EQ(code, 0) << log;
        EXPECT_TRUE(mix);
        EXPECT_TRUE(folder);
    } else {
        EXPECT_NE(code, 0) << log;
        EXPECT_FALSE(mix) << "the mix was published without its stems";
        EXPECT_FALSE(folder);
        EXPECT_NE(test::ReadFileBytes(report).find("\"status\":\"Failed!\""), std::string::npos);
        EXPECT_NE(test::ReadFileBytes(report).find(c.why), std::string::npos) << test::ReadFileBytes(report);
    }
    for (const auto& e : fs::directory_iterator(dir.file("out")))
        EXPECT_NE(e.path().filename().string().rfind(".quavrel", 0), 0u) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Sources, StemSourceNames,
                         ::testing::Values(SourceNameCase{"bytes_237", 237, true}, SourceNameCase{"bytes_249", 249, true},
                                           SourceNameCase{"bytes_250", 250, false},
                                           // labels alone: found too long once rendered, the mix still unpublished
                                           SourceNameCase{"labels_bytes_245", 245, true, {"--labels"}, "", ".notes.csv"},
                                           SourceNameCase{"labels_bytes_246", 246, false, {"--labels"}, "File name too long",
                                                          ".notes.csv"}),
                         [](const ::testing::TestParamInfo<SourceNameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::stems_test
