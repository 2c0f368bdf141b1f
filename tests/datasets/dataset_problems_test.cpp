// SPDX-License-Identifier: GPL-3.0-or-later
// problems.json at a dataset's root, read by Python's json: its rows from the manifests of
// the index's pieces (manifests written here in the shape the render check gives them, and
// real runs whose manifests predate it), the shards' files and their merge, and a run over
// part of a collection.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/datasets/dataset_index.h"
#include "engine/datasets/dataset_problems.h"
#include "stems/stem_fixtures.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;

// What Python's json finds in `file`: "pieces with_problems | audio stem kind count cause; ...
// | unchecked..." (a stem of null as "-"), or why it could not read it.
std::string ProblemsSeenByPython(const std::string& file) {
    const char* script = R"(
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
rows = ["%s %s %s %d %s" % (r["audio_file"], r["stem"] or "-", r["kind"], r["count"], r["cause"]) for r in doc["problems"]]
keys = sorted(doc.keys())
assert keys == ["pieces", "problems", "unchecked", "with_problems"], keys
for r in doc["problems"]:
    assert sorted(r.keys()) == ["audio_file", "cause", "count", "kind", "midi_file", "stem", "uuid"], r
    assert r["midi_file"] == r["audio_file"].split("/")[0] + "/all_src.mid", r
print("%d %d | %s | %s" % (doc["pieces"], doc["with_problems"], "; ".join(rows), " ".join(doc["unchecked"])))
)";
    std::string out;
    const int rc = test::RunProgram({"python3", "-c", script, file}, &out, true);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return rc == 0 ? out : "python failed: " + out;
}

// A collection's root written by hand: track folders with a manifest each, and indexes.
class ProblemsTree : public ::testing::Test {
protected:
    // A track folder `name` whose manifest has `problems` (JSON text; "" for none at all:
    // a manifest of an older run).
    void piece(const std::string& name, const std::string& problems) {
        fs::create_directories(root() + "/" + name);
        test::WriteFileBytes(root() + "/" + name + "/manifest.json",
                             "{\"format\": \"quavrel-stems\", \"version\": 1" +
                                 (problems.empty() ? std::string() : ", \"problems\": " + problems) + "}\n");
    }
    void index(const std::string& base, const std::vector<std::string>& names) {
        std::vector<IndexRow> rows;
        for (const std::string& n : names)
            rows.push_back(IndexRow{"uuid-" + n, "train", 1.0, n + "/all_src.mid", n + "/mix.flac", 2, "font.sf2", std::nullopt, std::nullopt});
        ASSERT_EQ(WriteIndex(root(), base, rows), "");
    }
    std::string root() const { return dir.file("set"); }
    test::TempDir dir;
};

TEST_F(ProblemsTree, EveryRowOfEveryPieceSortedWithItsCause) {
    piece("alpha", R"j([{"stem": "S01", "kind": "stolen", "cause": "3 voices stolen (polyphony 8)", "count": 3},
                       {"stem": null, "kind": "preset_missing", "cause": "no drum kit 0 in the SoundFont", "count": 1},
                       {"stem": "S00", "kind": "silent", "cause": "no sound above -90 dBFS", "count": 1},
                       {"stem": "S01", "kind": "not_sounded", "cause": "4 notes without a zone", "count": 4}])j");
    piece("bravo", "[]");         // checked and clean
    piece("charlie", "");         // an older run: unknown
    piece("echo", R"j([{"stem": "S02", "cause": "a row without a kind"},
                      {"stem": "S02", "kind": "stuck_tone", "cause": "a steady tone for 41.2 s", "count": 1},
                      "not a row"])j");
    piece("foxtrot", R"({"not": "a list"})");  // unreadable: unknown
    // "delta" has no folder at all: its piece is unknown too; so is one an edited index
    // places outside the root, though its manifest says it is clean.
    piece("../outside", "[]");
    index("index", {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "../outside"});
    ProblemsSummary summary;
    ASSERT_EQ(WriteRunProblems(root(), "index", "problems", summary), "");
    EXPECT_EQ(ProblemsSeenByPython(root() + "/problems.json"),
              "3 2 | alpha/mix.flac - preset_missing 1 no drum kit 0 in the SoundFont; "
              "alpha/mix.flac S00 silent 1 no sound above -90 dBFS; "
              "alpha/mix.flac S01 not_sounded 4 4 notes without a zone; "
              "alpha/mix.flac S01 stolen 3 3 voices stolen (polyphony 8); "
              "echo/mix.flac S02 stuck_tone 1 a steady tone for 41.2 s | "
              "../outside/mix.flac charlie/mix.flac delta/mix.flac foxtrot/mix.flac");
    EXPECT_EQ(summary.pieces, 3u);
    EXPECT_EQ(summary.withProblems, 2u);
    EXPECT_EQ(summary.unchecked, 4u);
}

TEST_F(ProblemsTree, ACleanCollectionHasAnEmptyList) {
    piece("one", "[]");
    piece("two", "[]");
    index("index", {"one", "two"});
    ProblemsSummary summary;
    ASSERT_EQ(WriteRunProblems(root(), "index", "problems", summary), "");
    EXPECT_EQ(ProblemsSeenByPython(root() + "/problems.json"), "2 0 |  | ");
}

TEST_F(ProblemsTree, ShardsMergeIntoTheFileOfTheWholeCollection) {
    piece("alpha", R"j([{"stem": "S01", "kind": "stolen", "cause": "2 voices stolen", "count": 2}])j");
    piece("bravo", "[]");
    piece("charlie", "");
    piece("delta", R"j([{"stem": null, "kind": "silent", "cause": "the whole piece is silent", "count": 1},
                       {"stem": "S00", "kind": "noise", "cause": "noise-like (spectral flatness 0.52) for 100% of its sound", "count": 1}])j");
    index("index", {"alpha", "bravo", "charlie", "delta"});
    ProblemsSummary summary;
    ASSERT_EQ(WriteRunProblems(root(), "index", "problems", summary), "");
    const std::string whole = test::ReadFileBytes(root() + "/problems.json");
    fs::remove(root() + "/problems.json");
    // Two shards, "delta" in both (a piece written twice counts once).
    index("index.shard-1-of-2", {"alpha", "delta"});
    index("index.shard-2-of-2", {"bravo", "charlie", "delta"});
    ASSERT_EQ(WriteRunProblems(root(), "index.shard-1-of-2", "problems.shard-1-of-2", summary), "");
    ASSERT_EQ(WriteRunProblems(root(), "index.shard-2-of-2", "problems.shard-2-of-2", summary), "");
    ASSERT_EQ(MergeProblems(root(), summary), "");
    EXPECT_EQ(test::ReadFileBytes(root() + "/problems.json"), whole);
    EXPECT_EQ(summary.pieces, 3u);
    EXPECT_EQ(summary.withProblems, 2u);

    // A shard run by a build without the check left no problems file: its pieces are unknown.
    fs::remove(root() + "/problems.shard-1-of-2.json");
    ASSERT_EQ(MergeProblems(root(), summary), "");
    EXPECT_EQ(ProblemsSeenByPython(root() + "/problems.json"),
              "2 1 | delta/mix.flac - silent 1 the whole piece is silent; "
              "delta/mix.flac S00 noise 1 noise-like (spectral flatness 0.52) for 100% of its sound | "
              "alpha/mix.flac charlie/mix.flac");
}

TEST_F(ProblemsTree, ABrokenShardFileIsRefusedAndTheEarlierFileKept) {
    piece("alpha", "[]");
    index("index.shard-1-of-1", {"alpha"});
    test::WriteFileBytes(root() + "/problems.shard-1-of-1.json", "{\"pieces\": 1, \"problems\": [");
    test::WriteFileBytes(root() + "/problems.json", "earlier\n");
    ProblemsSummary summary;
    const std::string why = MergeProblems(root(), summary);
    EXPECT_NE(why.find("problems.shard-1-of-1.json: not a problems file"), std::string::npos) << why;
    EXPECT_EQ(test::ReadFileBytes(root() + "/problems.json"), "earlier\n");
}

// Real runs: their manifests have no "problems" yet, so every piece is listed as unchecked.
class RunProblems : public stems_test::ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        fs::create_directories(dir.file("midi"));
        for (int i = 0; i < 4; ++i)
            test::WriteFileBytes(dir.file("midi/piece" + std::to_string(i) + ".mid"), stems_test::FourChannelPiece(60 + 10 * i));
    }
    int convertTo(const std::string& out, std::vector<std::string> args, std::string* log) {
        // Without the note audit a manifest has no problems list, as an older one: the tests give it theirs.
        std::vector<std::string> all = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", out, "--overwrite",
                                        "--layout", "slakh", "--format", "flac", "--no-audit"};
        all.insert(all.end(), args.begin(), args.end());
        fs::create_directories(out);
        return test::RunProgram(all, log, true);
    }
    // Gives the manifest of `piece` in `root` a "problems" list (JSON text), as Python writes it.
    static void setProblems(const std::string& root, const std::string& piece, const std::string& problems) {
        std::string log;
        ASSERT_EQ(test::RunProgram({"python3", "-c",
                                    "import json, sys\n"
                                    "m = json.load(open(sys.argv[1])); m['problems'] = json.loads(sys.argv[2])\n"
                                    "json.dump(m, open(sys.argv[1], 'w'), indent=2)\n",
                                    root + "/" + piece + "/manifest.json", problems},
                                   &log, true),
                  0)
            << log;
    }
};

TEST_F(RunProblems, OlderManifestsAreUncheckedNotClean) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("all"), {dir.file("midi")}, &log), 0) << log;
    EXPECT_EQ(ProblemsSeenByPython(dir.file("all/problems.json")),
              "0 0 |  | piece0/mix.flac piece1/mix.flac piece2/mix.flac piece3/mix.flac");
    EXPECT_EQ(log.find("with problems"), std::string::npos) << log;
}

TEST_F(RunProblems, ARunOverPartOfTheCollectionKeepsTheOtherPiecesRows) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("all"), {dir.file("midi")}, &log), 0) << log;
    setProblems(dir.file("all"), "piece1", R"j([{"stem": "S02", "kind": "not_sounded", "cause": "2 notes did not sound", "count": 2}])j");
    setProblems(dir.file("all"), "piece2", "[]");
    ASSERT_EQ(convertTo(dir.file("all"), {dir.file("midi/piece0.mid")}, &log), 0) << log;
    EXPECT_EQ(ProblemsSeenByPython(dir.file("all/problems.json")),
              "2 1 | piece1/mix.flac S02 not_sounded 2 2 notes did not sound | piece0/mix.flac piece3/mix.flac");
    EXPECT_NE(log.find("1 of 2 checked pieces with problems: " + dir.file("all/problems.json")), std::string::npos) << log;
    // A piece whose folder is gone leaves the file with its rows.
    fs::remove_all(dir.file("all/piece1"));
    ASSERT_EQ(convertTo(dir.file("all"), {dir.file("midi/piece0.mid")}, &log), 0) << log;
    EXPECT_EQ(ProblemsSeenByPython(dir.file("all/problems.json")), "1 0 |  | piece0/mix.flac piece3/mix.flac");
}

TEST_F(RunProblems, ShardsWriteTheirOwnFilesAndMergeJoinsThem) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("all"), {dir.file("midi")}, &log), 0) << log;
    const std::string out = dir.file("sharded");
    for (int k = 1; k <= 2; ++k)
        ASSERT_EQ(convertTo(out, {"--shard", std::to_string(k) + "/2", dir.file("midi")}, &log), 0) << log;
    EXPECT_TRUE(fs::exists(out + "/problems.shard-1-of-2.json"));
    EXPECT_TRUE(fs::exists(out + "/problems.shard-2-of-2.json"));
    EXPECT_FALSE(fs::exists(out + "/problems.json"));
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--merge-index", out}, &log, true), 0) << log;
    EXPECT_EQ(test::ReadFileBytes(out + "/problems.json"), test::ReadFileBytes(dir.file("all/problems.json")));
}

}  // namespace
}  // namespace quavrel::datasets_test
