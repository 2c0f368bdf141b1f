// SPDX-License-Identifier: GPL-3.0-or-later
// Several formats from one rendering (`--format a,b,c`), as a black box: every output is
// byte for byte what a run of its format alone writes, one output failing leaves the
// others done, and the report and the lines name every output.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "cli/exit_codes.h"
#include "convert_fixture.h"
#include "support/temp_dir.h"

namespace quavrel::cli {
namespace {

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        parts.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return parts;
}

struct SameBytesCase {
    const char* formats;
    std::vector<std::string> options;  // the same for the joint run and the single runs
};

class SeveralFormats : public ConvertEndToEnd, public ::testing::WithParamInterface<SameBytesCase> {};

TEST_P(SeveralFormats, EachOutputIsTheBytesOfItsFormatAlone) {
    const SameBytesCase& c = GetParam();
    const std::vector<std::string> inputs = {dir.file("in/one.mid"), dir.file("in/two.kar")};
    auto run = [&](const std::string& formats, const std::string& folder, std::string* output) {
        std::vector<std::string> args = {"-f", formats, "-o", dir.file(folder), "--tags", "--tag", "album=Live %n"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        if (folder == "out") args.insert(args.end(), {"--report", dir.file("r.jsonl")});
        args.insert(args.end(), inputs.begin(), inputs.end());
        fs::create_directories(dir.file(folder));
        return convert(args, output);
    };
    std::string output;
    ASSERT_EQ(run(c.formats, "out", &output), ExitOk) << output;
    EXPECT_NE(output.find("2 of 2 converted"), std::string::npos) << output;  // each file counts once
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    const std::vector<std::string> formats = Split(c.formats);
    EXPECT_EQ(Lines(report), 2 * static_cast<int>(formats.size())) << report;
    for (const std::string& format : formats) {
        ASSERT_EQ(run(format, "single-" + format, &output), ExitOk) << output;
        for (const char* stem : {"one.", "two."}) {
            const std::string name = stem + format;
            const std::string joint = test::ReadFileBytes(dir.file("out/" + name));
            EXPECT_FALSE(joint.empty()) << name;
            EXPECT_TRUE(joint == test::ReadFileBytes(dir.file("single-" + format + "/" + name))) << name;
            EXPECT_NE(report.find("\"output\":\"" + dir.file("out/" + name) + "\",\"status\":\"Done!\""),
                      std::string::npos)
                << name << "\n" << report;
        }
    }
    // Nothing but the outputs (no temporary left behind).
    EXPECT_EQ(static_cast<int>(FilesIn(dir.file("out")).size()), 2 * static_cast<int>(formats.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SeveralFormats,
    ::testing::Values(
        // Opus renders at 48000 Hz, the others at 44100 Hz: two renderings, each output exact.
        SameBytesCase{"flac,mp3,opus", {}},
        // Loudness normalised per rendering; each output's ReplayGain measured on itself.
        SameBytesCase{"wav,m4a,ogg", {"--normalize", "-16", "--wav-rate", "22050", "--m4a-mode", "mono", "--m4a-bitrate", "128"}},
        // Two workers, a natural ending, a costly encoder beside a cheap one.
        SameBytesCase{"ape,opus,wav", {"-j", "2", "--ending", "natural", "--ape-level", "4"}}),
    [](const auto& info) {
        std::string name = info.param.formats;
        std::replace(name.begin(), name.end(), ',', '_');
        return name;
    });

struct BlockedCase {
    const char* name;
    // Makes the source (returned) and puts something in the way of its mp3 output only.
    std::string (*setUp)(const test::TempDir& dir);
    const char* reason;
};

// A name of 251 bytes: "NAME.mp3" and "NAME.wav" just fit a file name (255 bytes),
// "NAME.flac" does not, so only the FLAC output cannot be made.
std::string LongStem() { return std::string(251, 'n'); }

class OneOutputBlocked : public ConvertEndToEnd, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(OneOutputBlocked, FailsAloneAndTheOthersAreDone) {
    const std::string source = GetParam().setUp(dir);
    const std::string stem = fs::path(source).stem().string();
    const bool longName = stem == LongStem();
    const std::string failing = dir.file("out/" + stem + (longName ? ".flac" : ".mp3"));
    const std::vector<std::string> done = {dir.file("out/" + stem + (longName ? ".mp3" : ".flac")),
                                           dir.file("out/" + stem + ".wav")};
    std::string output;
    ASSERT_EQ(convert({"-f", "flac,mp3,wav", "--overwrite", "-o", dir.file("out"), "--report", dir.file("r.jsonl"),
                       source},
                      &output),
              ExitSomeFailed)
        << output;
    // The line says which output failed and why; the file counts once, as failed.
    EXPECT_NE(output.find("Failed!   " + source + ": " + failing + ": "), std::string::npos) << output;
    EXPECT_NE(output.find(GetParam().reason), std::string::npos) << output;
    EXPECT_NE(output.find("0 of 1 converted"), std::string::npos) << output;
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_EQ(Lines(report), 3) << report;
    EXPECT_NE(report.find("\"output\":\"" + failing + "\",\"status\":\"Failed!\""), std::string::npos) << report;
    for (const std::string& file : done) {
        EXPECT_NE(report.find("\"output\":\"" + file + "\",\"status\":\"Done!\""), std::string::npos)
            << file << "\n" << report;
        EXPECT_NE(Probe(file), "") << file;  // a real decoder reads it
    }
    // Nothing else was left: no temporary of the failed output.
    std::vector<std::string> expected;
    for (const std::string& file : done) expected.push_back(fs::path(file).filename().string());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> left;
    for (const std::string& name : FilesIn(dir.file("out")))
        if (name.find('/') == std::string::npos) left.push_back(name);
    EXPECT_EQ(left, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneOutputBlocked,
    ::testing::Values(BlockedCase{"FolderAtItsName",
                                  [](const test::TempDir& d) {
                                      fs::create_directories(d.file("out/one.mp3/inside"));
                                      return d.file("in/one.mid");
                                  },
                                  "is a folder"},
                      BlockedCase{"FifoAtItsName",
                                  [](const test::TempDir& d) {
                                      EXPECT_EQ(::mkfifo(d.file("out/one.mp3").c_str(), 0600), 0);
                                      return d.file("in/one.mid");
                                  },
                                  "is a FIFO"},
                      BlockedCase{"NameTooLongForOneFormat",
                                  [](const test::TempDir& d) {
                                      const std::string source = d.file("in/" + LongStem() + ".mid");
                                      fs::copy_file(d.file("in/one.mid"), source);
                                      return source;
                                  },
                                  "File name too long"}),
    [](const auto& info) { return std::string(info.param.name); });

// --no-overwrite keeps each existing output and still writes the missing ones, whichever
// format (the main one or another) already has its file.
TEST_F(ConvertEndToEnd, SeveralFormatsKeepWhatExistsAndWriteTheRest) {
    struct Case {
        std::vector<std::string> existing;
        const char* summary;
    };
    const Case cases[] = {
        {{"one.flac"}, "1 of 1 converted"},
        {{"one.mp3"}, "1 of 1 converted"},
        {{"one.flac", "one.mp3"}, "0 of 1 converted"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir.file("out"));
        fs::create_directories(dir.file("out"));
        for (const std::string& name : c.existing) test::WriteFileBytes(dir.file("out/" + name), "earlier output");
        fs::remove(dir.file("r.jsonl"));  // a report is added to
        std::string output;
        ASSERT_EQ(convert({"-f", "flac,mp3", "--no-overwrite", "-o", dir.file("out"), "--report", dir.file("r.jsonl"),
                           dir.file("in/one.mid")},
                          &output),
                  ExitOk)
            << output;
        EXPECT_NE(output.find(c.summary), std::string::npos) << output;
        const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
        EXPECT_EQ(Lines(report), 2) << report;
        for (const char* name : {"one.flac", "one.mp3"}) {
            const bool kept = std::find(c.existing.begin(), c.existing.end(), name) != c.existing.end();
            const std::string file = dir.file(std::string("out/") + name);
            EXPECT_NE(report.find("\"output\":\"" + file + "\",\"status\":\"" + (kept ? "Canceled" : "Done!") + "\""),
                      std::string::npos)
                << name << "\n" << report;
            if (kept)
                EXPECT_EQ(test::ReadFileBytes(file), "earlier output") << name;
            else
                EXPECT_NE(Probe(file), "") << name;
        }
    }
}

// Two sources with one name: every output of the later one is numbered.
TEST_F(ConvertEndToEnd, SeveralFormatsNumberEveryOutputOfACollision) {
    test::WriteFileBytes(dir.file("in/sub/one.mid"), Song(1, 3));
    std::string output;
    ASSERT_EQ(convert({"-f", "flac,mp3", "-o", dir.file("out"), dir.file("in/one.mid"), dir.file("in/sub/one.mid")},
                      &output),
              ExitOk)
        << output;
    EXPECT_EQ(FilesIn(dir.file("out")),
              (std::vector<std::string>{"one (2).flac", "one (2).mp3", "one.flac", "one.mp3"}));
}

// --update looks at every format: a run renders only files with an output missing or old.
TEST_F(ConvertEndToEnd, SeveralFormatsUpdateWhatAnyFormatLacks) {
    const std::vector<std::string> args = {"-f", "flac,opus", "--update", "-o", dir.file("out"), "--report",
                                           dir.file("r.jsonl"), dir.file("in/one.mid"), dir.file("in/two.kar")};
    ASSERT_EQ(convert(args), ExitOk);
    const std::string opus = test::ReadFileBytes(dir.file("out/two.opus"));
    fs::remove(dir.file("out/one.opus"));
    std::string output;
    ASSERT_EQ(convert(args, &output), ExitOk) << output;
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_NE(report.find("\"output\":\"" + dir.file("out/one.opus") + "\",\"status\":\"Done!\""), std::string::npos)
        << report;
    EXPECT_NE(report.find("\"output\":\"" + dir.file("out/two.opus") + "\",\"status\":\"Up to date\""),
              std::string::npos)
        << report;
    EXPECT_EQ(test::ReadFileBytes(dir.file("out/two.opus")), opus);
}

}  // namespace
}  // namespace quavrel::cli
