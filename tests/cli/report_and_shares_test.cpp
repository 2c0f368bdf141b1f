// SPDX-License-Identifier: GPL-3.0-or-later
// The report as programs read it (JSON lines on stdout with "--report -", an outcome per
// row, added to on a re-run), and shares of a collection whose outputs collide: together
// they write what one run over the whole writes.
#include <gtest/gtest.h>

#include <map>

#include "child_run.h"
#include "cli/exit_codes.h"
#include "convert_fixture.h"

namespace quavrel::cli {
namespace {

// Every line of `jsonl` read by python's json module: "name outcome version error-or-dash".
std::string Rows(const std::string& jsonl) {
    test::TempDir tmp;
    test::WriteFileBytes(tmp.file("r.jsonl"), jsonl);
    std::string out;
    test::RunProgram({"python3", "-c",
                      "import json,os,sys\n"
                      "for l in open(sys.argv[1],encoding='utf-8'):\n"
                      "  r=json.loads(l)\n"
                      "  print(os.path.basename(r['source']), r['outcome'], r['version'], r['error'] or '-')\n",
                      tmp.file("r.jsonl")},
                     &out, true);
    return out;
}

TEST_F(ConvertEndToEnd, ReportOnStdoutIsJsonLinesWithAnOutcomePerFile) {
    test::WriteFileBytes(dir.file("out/one.wav"), "an earlier output");
    test::WriteFileBytes(dir.file("in/broken.mid"), "MThd but not really");
    ChildRun run({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav", "--no-overwrite", "-o",
                  dir.file("out"), "--report", "-", dir.file("in/one.mid"), dir.file("in/two.kar"),
                  dir.file("in/broken.mid")},
                 {dir.file("stdout.txt"), dir.file("stderr.txt"), {}});
    ASSERT_EQ(run.exitCode(), ExitSomeFailed) << test::ReadFileBytes(dir.file("stderr.txt"));
    const std::string rows = Rows(test::ReadFileBytes(dir.file("stdout.txt")));
    // Nothing but the report on stdout: every line parsed.
    EXPECT_EQ(rows.find("Traceback"), std::string::npos) << test::ReadFileBytes(dir.file("stdout.txt"));
    EXPECT_NE(rows.find("one.mid kept 1 -\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("two.kar done 1 -\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("broken.mid failed 1 "), std::string::npos) << rows;
    // The progress lines and the summary went to stderr.
    const std::string err = test::ReadFileBytes(dir.file("stderr.txt"));
    EXPECT_NE(err.find("Done!     " + dir.file("in/two.kar")), std::string::npos) << err;
    EXPECT_NE(err.find("1 of 3 converted, 1 failed, 1 canceled"), std::string::npos) << err;

    // An incremental run: a current output is "up-to-date".
    std::string output;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav", "--update",
                                "-o", dir.file("out"), "--report", "-", dir.file("in/two.kar")},
                               &output),
              ExitOk);
    EXPECT_EQ(Rows(output), "two.kar up-to-date 1 -\n") << output;
}

TEST_F(ConvertEndToEnd, AReportIsAddedToNotCut) {
    const std::string report = dir.file("r.jsonl");
    for (const char* file : {"in/one.mid", "in/two.kar"})
        ASSERT_EQ(convert({"-f", "wav", "-o", dir.file("out"), "--report", report, dir.file(file)}), ExitOk);
    EXPECT_EQ(Rows(test::ReadFileBytes(report)), "one.mid done 1 -\ntwo.kar done 1 -\n");
}

struct ShareCase {
    const char* name;
    std::vector<std::string> sources;  // below in/
    std::vector<std::string> options;  // "OUT" stands for the output folder
};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class CollidingShares : public ::testing::TestWithParam<ShareCase> {
protected:
    // The files of `tree` (below it) that are no MIDI files, with their bytes.
    static std::map<std::string, std::string> Outputs(const std::string& tree) {
        std::map<std::string, std::string> files;
        for (const std::string& name : FilesIn(tree))
            if (name.find(".mid") == std::string::npos && name.find(".MID") == std::string::npos &&
                name.find(".jsonl") == std::string::npos)
                files[name] = test::ReadFileBytes(tree + "/" + name);
        return files;
    }
    // A copy of the case's sources under `root`/in, then the run(s) with `shard` ("" for none).
    void Run(const std::string& root, const std::vector<std::string>& shards) {
        const ShareCase& c = GetParam();
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            fs::create_directories(fs::path(root + "/in/" + c.sources[i]).parent_path());
            test::WriteFileBytes(root + "/in/" + c.sources[i], Song(1 + static_cast<int>(i), static_cast<int>(i)));
        }
        fs::create_directories(root + "/out");
        for (const std::string& shard : shards) {
            std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-r"};
            for (const std::string& option : c.options) args.push_back(option == "OUT" ? root + "/out" : option);
            if (!shard.empty()) args.insert(args.end(), {"--shard", shard});
            args.push_back(root + "/in");
            std::string output;
            ASSERT_EQ(test::RunProgram(args, &output, true), ExitOk) << shard << "\n" << output;
        }
    }
    void SetUp() override { test::WriteFileBytes(dir.file("font.sf2"), test::MakeSoundFont()); }
    test::TempDir dir;
};

// Shares of a collection write what one run over it writes: every name, numbered alike,
// each with the same bytes.
TEST_P(CollidingShares, TogetherWriteWhatOneRunWrites) {
    Run(dir.file("whole"), {""});
    Run(dir.file("shared"), {"1/3", "2/3", "3/3"});
    const auto whole = Outputs(dir.file("whole"));
    const auto shared = Outputs(dir.file("shared"));
    std::vector<std::string> names;
    for (const auto& [name, bytes] : whole) names.push_back(name);
    std::vector<std::string> sharedNames;
    for (const auto& [name, bytes] : shared) sharedNames.push_back(name);
    EXPECT_EQ(sharedNames, names);
    for (const auto& [name, bytes] : whole) {
        const auto it = shared.find(name);
        EXPECT_TRUE(it != shared.end() && it->second == bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollidingShares,
    ::testing::Values(
        // One flat folder: a.mid from three folders, and a name that a number would take.
        ShareCase{"FlatFolder",
                  {"x/a.mid", "y/a.mid", "z/a.mid", "a (2).mid", "b.mid", "c.mid"},
                  {"-f", "wav", "-o", "OUT"}},
        ShareCase{"FlatFolderTwoFormats", {"x/a.mid", "y/a.mid", "b.mid", "c.mid"}, {"-f", "wav,flac", "-o", "OUT"}},
        // Beside their sources: names that differ in the extension's case only.
        ShareCase{"SameFolder", {"a.mid", "a.MID", "b.mid", "c.mid"}, {"-f", "wav", "--same-folder"}},
        ShareCase{"KeptStructure", {"x/a.mid", "x/a.MID", "y/a.mid", "b.mid"}, {"-f", "wav", "-k", "-o", "OUT"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quavrel::cli
