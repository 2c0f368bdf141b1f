// SPDX-License-Identifier: GPL-3.0-or-later
// Sharding of the inputs and the JSON-lines report.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cli/json_report.h"
#include "cli/shard.h"
#include "support/temp_dir.h"

namespace quavrel::cli {
namespace {

TEST(Shard, ParsesOnlyKOfN) {
    const std::pair<const char*, bool> cases[] = {{"1/1", true},  {"3/4", true},  {"4/4", true}, {"0/4", false},
                                                  {"5/4", false}, {"1/0", false}, {"1", false},  {"a/b", false},
                                                  {"1/2/3", false}, {"-1/2", false}, {"", false}};
    for (const auto& [text, ok] : cases) EXPECT_EQ(ParseShard(text).has_value(), ok) << text;
}

TEST(Shard, EveryInputLandsInExactlyOneBalancedShareWhateverTheListingOrder) {
    std::vector<std::string> keys;
    for (int i = 0; i < 23; ++i) keys.push_back("music/" + std::to_string(i * 7919 % 101) + ".mid");
    std::vector<std::string> shuffled = keys;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(42));

    std::vector<std::string> all;
    for (int k = 1; k <= 4; ++k) {
        std::vector<std::string> share, shareShuffled;
        for (const auto i : ShardPositions(keys, {k, 4})) share.push_back(keys[i]);
        for (const auto i : ShardPositions(shuffled, {k, 4})) shareShuffled.push_back(shuffled[i]);
        EXPECT_GE(share.size(), 5u);
        EXPECT_LE(share.size(), 6u);
        std::sort(share.begin(), share.end());
        std::sort(shareShuffled.begin(), shareShuffled.end());
        EXPECT_EQ(share, shareShuffled) << "share " << k;  // the file system's order does not matter
        all.insert(all.end(), share.begin(), share.end());
    }
    std::sort(all.begin(), all.end());
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(all, sorted);
    const auto positions = ShardPositions(keys, {2, 4});
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));  // list order kept inside a share
}

// Inputs that write one output are dealt as one: in one share, placed by the smallest.
TEST(Shard, InputsWithOneOutputLandInOneShare) {
    const std::vector<std::string> keys = {"x/a.mid", "b.mid", "y/a.mid", "c.mid", "z/a.mid", "d.mid"};
    const std::vector<std::string> groups = {"out/a", "out/b", "out/a", "out/c", "out/a", "out/d"};
    std::vector<std::size_t> all;
    for (int k = 1; k <= 3; ++k) {
        const auto share = ShardPositions(keys, groups, {k, 3});
        const bool hasA = std::count(share.begin(), share.end(), 0u) == 1;
        for (const std::size_t other : {2u, 4u})
            EXPECT_EQ(std::count(share.begin(), share.end(), other) == 1, hasA) << "share " << k;
        all.insert(all.end(), share.begin(), share.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    // Sorted, then dealt in turn: b c d x/a y/a z/a alone; b c d and the group placed at x/a together.
    EXPECT_EQ(ShardPositions(keys, {1, 3}), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(ShardPositions(keys, groups, {1, 3}), (std::vector<std::size_t>{0, 1, 2, 4}));
}

TEST(JsonReport, EscapesWhatJsonNeedsAndKeepsUtf8) {
    EXPECT_EQ(JsonString("a\"b\\c"), R"("a\"b\\c")");
    EXPECT_EQ(JsonString("tab\there\nnl\x01"), R"("tab\there\nnl\u0001")");
    EXPECT_EQ(JsonString("Überlied ♫.mid"), "\"Überlied ♫.mid\"");
    EXPECT_EQ(JsonString("bad\xff\xc3"), "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\"");  // not UTF-8: U+FFFD
    EXPECT_EQ(JsonString("\xed\xa0\x80"), "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"");  // no surrogates
}

TEST(JsonReport, OneObjectPerLineThatAJsonReaderAccepts) {
    test::TempDir dir;
    JsonReport report;
    ASSERT_TRUE(report.open(dir.file("r.jsonl")));
    report.write({"/m/a \"x\".mid", "/o/a.wav", "Done!", 1.23456, "", "", "", "", "", std::nullopt, {}, {}, {}, {}, {}});
    report.write({"/m/b\xff.mid", "", "Failed!", 0.0, "Cannot open\nthe file", "", "", "", "", std::nullopt, {}, {}, {}, {}, {}});
    const std::string text = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_EQ(text.substr(0, text.find('\n')),
              R"({"version":1,"source":"/m/a \"x\".mid","output":"/o/a.wav","status":"Done!","outcome":"done","seconds":1.235,"error":""})");
    std::string out;
    const int rc = test::RunProgram({"python3", "-c",
                                     "import json,sys\n"
                                     "rows=[json.loads(l) for l in open(sys.argv[1],encoding='utf-8')]\n"
                                     "print(len(rows), rows[1]['status'], sorted(rows[1]))",
                                     dir.file("r.jsonl")},
                                    &out);
    EXPECT_EQ(rc, 0);
    // The name that is not UTF-8 also comes as its real bytes.
    EXPECT_EQ(out, "2 Failed! ['error', 'outcome', 'output', 'seconds', 'source', 'source_bytes', 'status', 'version']\n");
    EXPECT_FALSE(JsonReport().open(dir.file("missing/r.jsonl")));
}

}  // namespace
}  // namespace quavrel::cli
