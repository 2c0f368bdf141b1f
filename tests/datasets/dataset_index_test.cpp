// SPDX-License-Identifier: GPL-3.0-or-later
// index.csv and index.json of a dataset: read by Python's csv and json, each piece's split
// worked out again from its SHA-256 by hashlib, and the same index whether the collection is
// converted at once or in shards that --merge-index joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "stems/stem_fixtures.h"

namespace quavrel::datasets_test {
namespace {

namespace fs = std::filesystem;

// What Python finds wrong with the index in `root` for the sources in `midi` (a folder) at
// the shares `split`; "" when nothing.
std::string IndexProblems(const std::string& root, const std::string& midi, const std::string& split) {
    const char* script = R"(
import csv, glob, hashlib, json, os, sys
root, midi, shares = sys.argv[1], sys.argv[2], [int(x) for x in sys.argv[3].split("/")]
rows = list(csv.DictReader(open(os.path.join(root, "index.csv"), newline="")))
as_json = json.load(open(os.path.join(root, "index.json")))
problems = []
if len(rows) != len(as_json): problems.append("csv %d rows, json %d" % (len(rows), len(as_json)))
def split_of(digest):
    place = int(digest[:16], 16) % 10000
    return "train" if place < shares[0] * 100 else "validation" if place < (shares[0] + shares[1]) * 100 else "test"
expected = {}
for path in glob.glob(os.path.join(midi, "*.mid")):
    digest = hashlib.sha256(open(path, "rb").read()).hexdigest()
    expected[digest[:32]] = (split_of(digest), os.path.splitext(os.path.basename(path))[0])
if sorted(r["uuid"] for r in rows) != sorted(expected): problems.append("uuids differ from the sources")
for row, obj in zip(rows, as_json):
    want = expected.get(row["uuid"], ("?", "?"))
    if row["split"] != want[0]: problems.append("%s: split %s, expected %s" % (want[1], row["split"], want[0]))
    if row["audio_file"] != want[1] + "/mix.flac" or row["midi_file"] != want[1] + "/all_src.mid":
        problems.append("%s: files %s %s" % (want[1], row["audio_file"], row["midi_file"]))
    for f in (row["audio_file"], row["midi_file"]):
        if not os.path.isfile(os.path.join(root, f)): problems.append("missing " + f)
    if int(row["stems"]) != 4 or abs(float(row["duration_seconds"]) - 2.0) > 0.001 or row["soundfont"] != "font.sf2":
        problems.append("%s: %r" % (want[1], row))
    if obj["uuid"] != row["uuid"] or obj["split"] != row["split"] or obj["stems"] != int(row["stems"]) or obj["seed"] is not None:
        problems.append("json differs: %r" % obj)
print("; ".join(problems))
)";
    std::string out;
    const int rc = test::RunProgram({"python3", "-c", script, root, midi, split}, &out, true);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return rc == 0 ? out : "python failed: " + out;
}

class DatasetIndex : public stems_test::ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        fs::create_directories(dir.file("midi"));
        for (int i = 0; i < 6; ++i)  // six pieces that differ in their bytes
            test::WriteFileBytes(dir.file("midi/piece" + std::to_string(i) + ".mid"), stems_test::FourChannelPiece(60 + 10 * i));
    }
    int convertTo(const std::string& out, std::vector<std::string> args, std::string* log) {
        std::vector<std::string> all = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", out, "--overwrite",
                                        "-q", "--layout", "slakh", "--format", "flac"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(dir.file("midi"));
        fs::create_directories(out);
        return test::RunProgram(all, log, true);
    }
};

TEST_F(DatasetIndex, EveryPieceHasARowAndItsSplitComesFromItsContent) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("all"), {"--split", "50/25/25"}, &log), 0) << log;
    EXPECT_EQ(IndexProblems(dir.file("all"), dir.file("midi"), "50/25/25"), "");
}

TEST_F(DatasetIndex, ShardsMergeIntoTheIndexOfTheWholeCollection) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("all"), {}, &log), 0) << log;
    const std::string whole = test::ReadFileBytes(dir.file("all/index.csv"));
    for (const int shards : {2, 3}) {
        const std::string out = dir.file("sharded" + std::to_string(shards));
        for (int k = 1; k <= shards; ++k)
            ASSERT_EQ(convertTo(out, {"--shard", std::to_string(k) + "/" + std::to_string(shards)}, &log), 0) << log;
        EXPECT_FALSE(fs::exists(out + "/index.csv"));
        EXPECT_TRUE(fs::exists(out + "/index.shard-1-of-" + std::to_string(shards) + ".csv"));
        ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--merge-index", out}, &log, true), 0) << log;
        EXPECT_EQ(test::ReadFileBytes(out + "/index.csv"), whole) << shards << " shards";
        EXPECT_EQ(test::ReadFileBytes(out + "/index.json"), test::ReadFileBytes(dir.file("all/index.json")));
        EXPECT_EQ(IndexProblems(out, dir.file("midi"), "80/10/10"), "");
    }
}

TEST_F(DatasetIndex, ARunOverPartOfTheCollectionKeepsTheRestOfTheIndex) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("all"), {}, &log), 0) << log;
    const std::string whole = test::ReadFileBytes(dir.file("all/index.csv"));
    const std::vector<std::string> one = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-o", dir.file("all"),
                                          "--overwrite", "-q", "--layout", "slakh", "--format", "flac",
                                          dir.file("midi/piece0.mid")};
    ASSERT_EQ(test::RunProgram(one, &log, true), 0) << log;
    EXPECT_EQ(test::ReadFileBytes(dir.file("all/index.csv")), whole);
    // A piece whose folder is gone leaves the index.
    fs::remove_all(dir.file("all/piece3"));
    ASSERT_EQ(test::RunProgram(one, &log, true), 0) << log;
    const std::string after = test::ReadFileBytes(dir.file("all/index.csv"));
    EXPECT_EQ(after.find("piece3/"), std::string::npos) << after;
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 6) << after;  // the header and five pieces
}

TEST_F(DatasetIndex, EveryFileIsTheSameWhateverTheNumberOfJobs) {
    std::string log;
    ASSERT_EQ(convertTo(dir.file("one"), {"-j", "1"}, &log), 0) << log;
    ASSERT_EQ(convertTo(dir.file("four"), {"-j", "4"}, &log), 0) << log;
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir.file("one"))) {
        if (!e.is_regular_file()) continue;
        const fs::path relative = fs::relative(e.path(), dir.file("one"));
        EXPECT_EQ(test::ReadFileBytes(e.path().string()), test::ReadFileBytes((fs::path(dir.file("four")) / relative).string()))
            << relative;
        ++files;
    }
    EXPECT_EQ(files, 6u * 12u + 3u);  // each piece: mix, 4 stems, 4 MIDI files, all_src.mid, metadata, manifest; the index, problems.json
}

TEST_F(DatasetIndex, BadSharesAndAFolderWithoutShardsAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"two shares", {"--split", "80/20", dir.file("midi")}},
        {"not adding up to 100", {"--split", "80/10/20", dir.file("midi")}},
        {"not numbers", {"--split", "a/b/c", dir.file("midi")}},
        {"no shard files", {"--merge-index", dir.file("midi")}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "-o", dir.file("out")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string log;
        EXPECT_EQ(test::RunProgram(args, &log, true), 2) << c.name << ": " << log;
        EXPECT_FALSE(fs::exists(dir.file("out/index.csv"))) << c.name;
        EXPECT_FALSE(fs::exists(dir.file("midi/index.csv"))) << c.name;
    }
}

// A run whose pieces converted but whose index could not be written did not make the dataset
// it was asked for: it says why and does not exit 0.
TEST_F(DatasetIndex, AnIndexThatCannotBeWrittenFailsTheRun) {
    fs::create_directories(dir.file("all/index.csv/in the way"));
    std::string log;
    EXPECT_EQ(convertTo(dir.file("all"), {}, &log), 2) << log;
    EXPECT_NE(log.find("cannot write the index"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_regular_file(dir.file("all/piece0/mix.flac"))) << log;
}

}  // namespace
}  // namespace quavrel::datasets_test
