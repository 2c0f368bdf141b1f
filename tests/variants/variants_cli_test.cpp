// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-convert --variants as a black box: the files of two runs with one seed compared by
// sha256sum, the drawn presets read back by PyYAML from metadata.yaml, the index by Python's
// csv with each split worked out again by hashlib, and the refusals of a pool that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "stems/stem_fixtures.h"

namespace quavrel::variants_test {
namespace {

namespace fs = std::filesystem;

// Every preset of the main font and the pool, by font file, bank and program, as Python reads it.
const char* const PresetNames =
    "{('font.sf2', 0, 0): 'Sine', ('font.sf2', 0, 1): 'Octave Sine', ('font.sf2', 0, 48): 'Low Sine',"
    " ('font.sf2', 128, 0): 'Test Drums', ('a.sf2', 0, 2): 'Pool Piano', ('a.sf2', 0, 49): 'Pool Strings',"
    " ('a.sf2', 128, 5): 'Pool Kit', ('a.sf2', 0, 33): 'Pool Bass', ('b.sf2', 0, 3): 'Other Piano',"
    " ('b.sf2', 0, 50): 'Other Strings'}";

class Variants : public stems_test::ConverterTest {
protected:
    void SetUp() override {
        ConverterTest::SetUp();
        fs::create_directories(dir.file("pool"));
        fs::create_directories(dir.file("midi"));
        test::Sf2Spec a, b;
        a.presets = {{"Pool Piano", 0, 2, false, 5}, {"Pool Strings", 0, 49, false, -5}, {"Pool Kit", 128, 5, true},
                     {"Pool Bass", 0, 33, false, -12}};
        b.presets = {{"Other Piano", 0, 3, false, 7}, {"Other Strings", 0, 50, false, 3}};
        test::WriteFileBytes(dir.file("pool/a.sf2"), test::MakeSoundFont(a));
        test::WriteFileBytes(dir.file("pool/b.sf2"), test::MakeSoundFont(b));
        for (int i = 0; i < 3; ++i)
            test::WriteFileBytes(dir.file("midi/piece" + std::to_string(i) + ".mid"), stems_test::FourChannelPiece(70 + 10 * i));
    }
    // A dataset run over midi/ into `out` with the pool, three variants and `args`.
    int run(const std::string& out, std::vector<std::string> args, std::string* log = nullptr) {
        std::vector<std::string> all = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "--soundfont-pool",
                                        dir.file("pool"), "--variants", "3", "-o", out, "--overwrite", "-q",
                                        "--layout", "slakh", "--format", "flac"};
        all.insert(all.end(), args.begin(), args.end());
        all.push_back(dir.file("midi"));
        fs::create_directories(out);
        std::string ignored;
        return test::RunProgram(all, log ? log : &ignored, true);
    }
    // sha256sum's line for every file under `root`, by relative path, sorted.
    static std::string Digests(const std::string& root) {
        std::string out;
        const int rc = test::RunProgram({"sh", "-c", "cd \"$1\" && find . -type f | LC_ALL=C sort | xargs sha256sum", "sh", root},
                                        &out, true);
        return rc == 0 ? out : "sha256sum failed: " + out;
    }
    // What Python finds wrong with the track folders and the index in `root` for seed `seed`.
    std::string Problems(const std::string& root, int seed) {
        const std::string script = std::string(R"(
import csv, glob, hashlib, os, sys, yaml
root, midi, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
names = )") + PresetNames + R"(
problems = []
def split_of(digest):
    place = int(digest[:16], 16) % 10000
    return "train" if place < 8000 else "validation" if place < 9000 else "test"
expected = {}
for path in glob.glob(os.path.join(midi, "*.mid")):
    digest = hashlib.sha256(open(path, "rb").read()).hexdigest()
    piece = os.path.splitext(os.path.basename(path))[0]
    for k in (1, 2, 3):
        expected["%s.v%d/mix.flac" % (piece, k)] = (digest, k)
rows = list(csv.DictReader(open(os.path.join(root, "index.csv"), newline="")))
if sorted(r["audio_file"] for r in rows) != sorted(expected): problems.append("index rows %r" % [r["audio_file"] for r in rows])
for row in rows:
    digest, k = expected.get(row["audio_file"], ("0" * 64, 0))
    if row["split"] != split_of(digest) or row["uuid"] != digest[:32]: problems.append("split or uuid of " + row["audio_file"])
    if row["seed"] != str(seed) or row["variant"] != str(k): problems.append("seed/variant of %r" % row)
    folder = os.path.join(root, os.path.dirname(row["audio_file"]))
    meta = yaml.safe_load(open(os.path.join(folder, "metadata.yaml"), encoding="utf-8"))
    if meta["variant"] != k or meta["seed"] != seed: problems.append("metadata variant/seed in " + folder)
    for key, stem in meta["stems"].items():
        font, bank, num = stem["soundfont"], stem["preset_bank"], stem["preset_num"]
        if not stem["preset_drawn"]: problems.append("%s %s: not drawn" % (folder, key)); continue
        if (stem["is_drum"]) != (bank == 128): problems.append("%s %s: kit %r for drums %r" % (folder, key, bank, stem["is_drum"]))
        name = names.get((font, bank, num))
        if name is None or stem["plugin_name"] != font + ": " + name:
            problems.append("%s %s: played %r, drawn %r" % (folder, key, stem["plugin_name"], (font, bank, num)))
        if not stem["is_drum"] and num // 8 != stem["program_num"] // 8: problems.append("%s %s: another family" % (folder, key))
print("; ".join(problems))
)";
        std::string out;
        const int rc = test::RunProgram({"python3", "-c", script, root, dir.file("midi"), std::to_string(seed)}, &out, true);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return rc == 0 ? out : "python failed: " + out;
    }
    // Each stem's drawn preset "font bank program", per track folder and stem.
    std::string Draws(const std::string& root) {
        const char* script = R"(
import glob, os, sys, yaml
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*", "metadata.yaml"))):
    meta = yaml.safe_load(open(path, encoding="utf-8"))
    for key, stem in sorted(meta["stems"].items()):
        print(os.path.basename(os.path.dirname(path)), key, stem["soundfont"], stem["preset_bank"], stem["preset_num"])
)";
        std::string out;
        test::RunProgram({"python3", "-c", script, root}, &out, true);
        return out;
    }
};

TEST_F(Variants, EveryVariantRecordsThePresetsItPlayedAndItsPiecesSplit) {
    std::string log;
    ASSERT_EQ(run(dir.file("set"), {"--seed", "11", "--report", dir.file("report.jsonl")}, &log), 0) << log;
    EXPECT_EQ(Problems(dir.file("set"), 11), "");
    // The report: one row per variant, its output in its own folder, its notes naming the draw.
    const char* script = R"(
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1])]
outputs = sorted(r["output"].split("/")[-2] for r in rows)
print(len(rows), " ".join(outputs), all(any(n.startswith("variant ") for n in r["notes"]) for r in rows))
)";
    std::string out;
    ASSERT_EQ(test::RunProgram({"python3", "-c", script, dir.file("report.jsonl")}, &out, true), 0) << out;
    EXPECT_EQ(out, "9 piece0.v1 piece0.v2 piece0.v3 piece1.v1 piece1.v2 piece1.v3 piece2.v1 piece2.v2 piece2.v3 True\n");
}

TEST_F(Variants, OneSeedGivesTheSameBytesWhateverTheJobsAnotherSeedOtherPresets) {
    std::string log;
    ASSERT_EQ(run(dir.file("one"), {"--seed", "5", "-j", "1"}, &log), 0) << log;
    ASSERT_EQ(run(dir.file("four"), {"--seed", "5", "-j", "4"}, &log), 0) << log;
    const std::string digests = Digests(dir.file("one"));
    EXPECT_NE(digests.find("piece2.v3/stems/S00.flac"), std::string::npos) << digests;
    EXPECT_EQ(Digests(dir.file("four")), digests);
    ASSERT_EQ(run(dir.file("other"), {"--seed", "6"}, &log), 0) << log;
    EXPECT_NE(Draws(dir.file("other")), Draws(dir.file("one")));
    EXPECT_EQ(Problems(dir.file("other"), 6), "");
}

TEST_F(Variants, ShardsTogetherGiveTheIndexOfOneRun) {
    std::string log;
    ASSERT_EQ(run(dir.file("whole"), {"--seed", "3"}, &log), 0) << log;
    for (const char* shard : {"1/2", "2/2"}) ASSERT_EQ(run(dir.file("shards"), {"--seed", "3", "--shard", shard}, &log), 0) << log;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--merge-index", dir.file("shards")}, &log, true), 0) << log;
    EXPECT_EQ(test::ReadFileBytes(dir.file("shards/index.csv")), test::ReadFileBytes(dir.file("whole/index.csv")));
    EXPECT_EQ(test::ReadFileBytes(dir.file("shards/index.json")), test::ReadFileBytes(dir.file("whole/index.json")));
}

TEST_F(Variants, AnUpdateKeepsCurrentVariantsAndRendersThoseOfAnotherSeedOrPool) {
    std::string log;
    ASSERT_EQ(run(dir.file("set"), {"--seed", "8"}, &log), 0) << log;
    const std::vector<std::string> verbose = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "--soundfont-pool",
                                              dir.file("pool"), "--variants", "3", "-o", dir.file("set"), "--update",
                                              "--layout", "slakh", "--format", "flac", dir.file("midi")};
    auto update = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = verbose;
        args.insert(args.end() - 1, extra.begin(), extra.end());
        std::string out;
        EXPECT_EQ(test::RunProgram(args, &out, true), 0) << out;
        return out;
    };
    EXPECT_NE(update({"--seed", "8"}).find("9 of 9 converted (9 up to date)"), std::string::npos);
    EXPECT_NE(update({"--seed", "9"}).find("9 of 9 converted in"), std::string::npos);
    test::Sf2Spec c;
    c.presets = {{"Third Piano", 0, 4, false, 2}};
    test::WriteFileBytes(dir.file("pool/c.sf2"), test::MakeSoundFont(c));
    EXPECT_NE(update({"--seed", "9"}).find("9 of 9 converted in"), std::string::npos);
}

TEST_F(Variants, WithoutTheLayoutEachVariantIsAFileOfItsOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"MixOnly", {}, {"piece0.v1.flac", "piece0.v2.flac"}},
        {"WithStems", {"--stems", "instrument"}, {"piece0.v1.flac", "piece0.v1.stems", "piece0.v2.flac", "piece0.v2.stems"}},
        {"NoPoolDrawsFromTheMainFont", {"--stems", "channel"}, {"piece0.v1.flac", "piece0.v1.stems", "piece0.v2.flac", "piece0.v2.stems"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file(std::string("plain-") + c.name);
        fs::create_directories(out);
        std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "--variants", "2", "-o", out,
                                         "-q", "--format", "flac"};
        if (std::string(c.name) != "NoPoolDrawsFromTheMainFont") args.insert(args.end(), {"--soundfont", dir.file("pool/a.sf2")});
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(dir.file("midi/piece0.mid"));
        std::string log;
        ASSERT_EQ(test::RunProgram(args, &log, true), 0) << log;
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(out)) files.push_back(e.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        if (c.args.empty()) continue;
        const std::string manifest = test::ReadFileBytes(out + "/piece0.v2.stems/manifest.json");
        EXPECT_NE(manifest.find("\"variant\": {\"number\": 2, \"seed\": 0"), std::string::npos) << manifest;
        EXPECT_EQ(stems_test::SchemaProblems(out + "/piece0.v2.stems/manifest.json"), "");
    }
}

TEST_F(Variants, AResetReturnsAChannelToThePresetsOfItsDefaultProgram) {
    // A bass on channel 1, a GS reset, then the channel plays at its default program (a piano).
    const std::vector<std::uint8_t> gsReset = {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41};
    test::MidiTrack t;
    t.program(0, 0, 33).noteOn(0, 0, 40).noteOff(480, 0, 40).sysex(0, gsReset).noteOn(480, 0, 60).noteOff(480, 0, 60);
    fs::remove_all(dir.file("midi"));
    fs::create_directories(dir.file("midi"));
    test::WriteFileBytes(dir.file("midi/reset.mid"), test::MakeMidiFile(0, 480, {t}));
    std::string log;
    ASSERT_EQ(run(dir.file("set"), {"--seed", "2"}, &log), 0) << log;
    const char* script = R"(
import sys, yaml
for k in (1, 2, 3):
    meta = yaml.safe_load(open("%s/reset.v%d/metadata.yaml" % (sys.argv[1], k), encoding="utf-8"))
    print(" | ".join("%d %s" % (s["program_num"], s["plugin_name"]) for _, s in sorted(meta["stems"].items())))
)";
    std::string out;
    ASSERT_EQ(test::RunProgram({"python3", "-c", script, dir.file("set")}, &out, true), 0) << out;
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = out.substr(at, end - at);
        EXPECT_EQ(line.rfind("33 a.sf2: Pool Bass | 0 ", 0), 0u) << line;
        EXPECT_EQ(line.find("Bass", 20), std::string::npos) << line;
    }
}

TEST_F(Variants, APoolThatCannotBeUsedIsRefusedBeforeAnyFile) {
    fs::create_directories(dir.file("empty"));
    fs::create_directories(dir.file("bad"));
    test::WriteFileBytes(dir.file("bad/broken.sf2"), "RIFF....sfbk but nothing more");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"FolderMissing", {"--soundfont-pool", dir.file("nowhere")}, "is not a folder"},
        {"FolderWithoutSoundFont", {"--soundfont-pool", dir.file("empty")}, "holds no .sf2 or .sf3 file"},
        {"UnreadableFontInTheFolder", {"--soundfont-pool", dir.file("bad")}, "broken.sf2 of the pool"},
        {"UnreadableExtraFont", {"--soundfont", dir.file("bad/broken.sf2")}, "broken.sf2 of the pool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.file(std::string("refused-") + c.name);
        fs::create_directories(out);
        std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "--variants", "2", "-o", out,
                                         "--layout", "slakh"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(dir.file("midi"));
        std::string log;
        EXPECT_EQ(test::RunProgram(args, &log, true), 2) << log;
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_TRUE(fs::is_empty(out));
    }
}

}  // namespace
}  // namespace quavrel::variants_test
