// SPDX-License-Identifier: GPL-3.0-or-later
// The option table: what each option does to the settings, and what it refuses.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quavrel::cli {
namespace {

TConfig Applied(const std::vector<std::string>& args, std::string* error = nullptr) {
    const ParsedOptions parsed = ParseOptions(args);
    EXPECT_EQ(parsed.error, "") << ::testing::PrintToString(args);
    TConfig cfg;
    const std::string e = ApplyOverrides(parsed.options, cfg);
    if (error) *error = e;
    else EXPECT_EQ(e, "");
    return cfg;
}

TEST(CliOptions, EachSettingOptionSetsItsStoredIndex) {
    struct Case {
        std::vector<std::string> args;
        int TConfig::*field;
        int expected;
    };
    const Case cases[] = {
        {{"--format", "flac"}, &TConfig::codec, fmtFLAC},
        {{"-f", "APE"}, &TConfig::codec, fmtAPE},
        {{"--format=wma"}, &TConfig::codec, fmtWMA},
        {{"--mp3-bitrate", "320"}, &TConfig::mp3bitrate, 0},
        {{"--mp3-bitrate", "16"}, &TConfig::mp3bitrate, 14},
        {{"--mp3-mode", "mono"}, &TConfig::mp3mode, 4},
        {{"--mp3-mode", "joint"}, &TConfig::mp3mode, 2},
        {{"--mp3-rate", "same"}, &TConfig::mp3srate, 0},
        {{"--mp3-rate", "22050"}, &TConfig::mp3srate, 4},
        {{"--ogg-quality", "10"}, &TConfig::oggquality, 10},
        {{"--ogg-mode", "mono"}, &TConfig::oggmode, 2},
        {{"--ogg-rate", "8000"}, &TConfig::oggsrate, 7},
        {{"--wav-bits", "float"}, &TConfig::wavbps, 5},
        {{"--wav-bits", "32"}, &TConfig::wavbps, 4},
        {{"--wav-bits", "same"}, &TConfig::wavbps, 0},
        {{"--wav-rate", "96000"}, &TConfig::wavsrate, 1},
        {{"--wav-mode", "stereo"}, &TConfig::wavmode, 1},
        {{"--amr-rate", "16000"}, &TConfig::amrsamplerate, 0},
        {{"--amr-rate", "8000", "--amr-bitrate", "7.95"}, &TConfig::amrbitrate, 2},
        {{"--amr-bitrate", "6.6", "--amr-rate", "16000"}, &TConfig::amrbitrate, 8},  // resolved at the end
        {{"--flac-level", "8"}, &TConfig::flaccompression, 8},
        {{"--flac-mode", "mono"}, &TConfig::flacmode, 2},
        {{"--flac-rate", "48000"}, &TConfig::flacsamplerate, 2},
        {{"--ape-level", "1"}, &TConfig::apecompression, 1},
        {{"--ape-mode", "same"}, &TConfig::apemode, 0},
        {{"--ape-rate", "44100"}, &TConfig::apesamplerate, 3},
        {{"--wma-codec", "3"}, &TConfig::wmacodec, 3},
        {{"--wma-format", "0"}, &TConfig::wmaformat, 0},
        {{"--format", "opus"}, &TConfig::codec, fmtOpus},
        {{"-f", "M4A"}, &TConfig::codec, fmtM4A},
        {{"--opus-bitrate", "32"}, &TConfig::opusbitrate, 32},
        {{"--opus-bitrate", "256"}, &TConfig::opusbitrate, 256},
        {{"--opus-cvbr"}, &TConfig::opusbitratemode, 1},
        {{"--opus-cbr"}, &TConfig::opusbitratemode, 2},
        {{"--opus-cbr", "--opus-vbr"}, &TConfig::opusbitratemode, 0},
        {{"--opus-mode", "mono"}, &TConfig::opusmode, 2},
        {{"--m4a-bitrate", "64"}, &TConfig::m4abitrate, 64},
        {{"--m4a-bitrate", "320"}, &TConfig::m4abitrate, 320},
        {{"--m4a-rate", "96000"}, &TConfig::m4asrate, 1},
        {{"--m4a-rate", "8000"}, &TConfig::m4asrate, 8},
        {{"--m4a-mode", "stereo"}, &TConfig::m4amode, 1},
        {{"--interpolation", "7"}, &TConfig::interpolation, 1},
        {{"--interpolation", "4"}, &TConfig::interpolation, 0},
        {{"--ending", "natural"}, &TConfig::ending, 1},
        {{"--ending", "Exact"}, &TConfig::ending, 0},
        {{"--max-tail", "30"}, &TConfig::maxtail, 30},
        {{"--max-tail=0"}, &TConfig::maxtail, 0},
        {{"--loops", "2"}, &TConfig::loops, 2},
        {{"--loops=99"}, &TConfig::loops, 99},
        {{"--loop-fade", "0"}, &TConfig::loopfade, 0},
        {{"--loop-fade", "60"}, &TConfig::loopfade, 60},
        {{"--normalize", "-14"}, &TConfig::normalizelufs, -14},
        {{"--normalize=-23"}, &TConfig::normalizelufs, -23},
    };
    for (const auto& c : cases) EXPECT_EQ(Applied(c.args).*c.field, c.expected) << ::testing::PrintToString(c.args);
}

TEST(CliOptions, SeveralFormatsAreTheMainOneAndTheOthersOfThisRun) {
    struct Case {
        const char* value;
        int codec;
        int alsowrite;
    };
    const Case cases[] = {
        {"flac,mp3,OPUS", fmtFLAC, (1 << fmtMP3) | (1 << fmtOpus)},
        {"opus,flac", fmtOpus, 1 << fmtFLAC},
        {"m4a", fmtM4A, 0},  // one format: the stored "also write" ones are not added
    };
    for (const Case& c : cases) {
        TConfig stored;
        stored.alsowrite = 1 << fmtWAV;
        const ParsedOptions p = ParseOptions({"--format", c.value});
        ASSERT_EQ(p.error, "") << c.value;
        ApplyOverrides(p.options, stored);
        EXPECT_EQ(stored.codec, c.codec) << c.value;
        EXPECT_EQ(stored.alsowrite, c.alsowrite) << c.value;
    }
}

TEST(CliOptions, FlagsAndFolders) {
    TConfig cfg = Applied({"--mp3-vbr", "--flac-non-subset", "--no-effects", "-r", "--overwrite", "--soundfont",
                           "/f.sf2"});
    EXPECT_TRUE(cfg.mp3vbr);
    EXPECT_TRUE(cfg.flacnonsubset);
    EXPECT_FALSE(cfg.postprocessing);
    EXPECT_TRUE(cfg.recurse);
    EXPECT_FALSE(cfg.askoverwrite);
    EXPECT_EQ(cfg.soundfont, "/f.sf2");
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(Applied({"-o", "out/../songs", "--soundfont", "f.sf2"}).output, cwd + "/songs");  // stored absolute
    EXPECT_EQ(Applied({"--soundfont", "f.sf2"}).soundfont, cwd + "/f.sf2");
    EXPECT_TRUE(Applied({"--overwrite", "--no-overwrite"}).askoverwrite);  // the last one wins
    EXPECT_TRUE(Applied({"--normalize", "-16"}).normalize);
    EXPECT_FALSE(Applied({"--normalize", "-16", "--no-normalize"}).normalize);

    TConfig stored;
    stored.samefolder = true;
    stored.openfolder = true;
    ParsedOptions p = ParseOptions({"-o", "/out"});
    ApplyOverrides(p.options, stored);
    EXPECT_EQ(stored.output, "/out");
    EXPECT_FALSE(stored.samefolder);  // a folder named here is where the files go

    cfg = TConfig{};
    cfg.keepfolder = true;
    cfg.openfolder = true;
    ApplyOverrides(ParseOptions({"--same-folder"}).options, cfg);
    EXPECT_TRUE(cfg.samefolder);
    EXPECT_FALSE(cfg.keepfolder);
    EXPECT_FALSE(cfg.openfolder);

    cfg = TConfig{};
    cfg.samefolder = true;
    ApplyOverrides(ParseOptions({"-k"}).options, cfg);
    EXPECT_TRUE(cfg.keepfolder);
    EXPECT_FALSE(cfg.samefolder);
}

TEST(CliOptions, TagsOnOffAndRunValuesInOrder) {
    EXPECT_FALSE(Applied({"--no-tags"}).tags);
    EXPECT_TRUE(Applied({"--no-tags", "--tags"}).tags);
    const TConfig cfg = Applied({"--tag", "Album=Live at %n", "--tag=title=a=b", "--tag", "comment="});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"album", "Live at %n"}, {"title", "a=b"}, {"comment", ""}};
    EXPECT_EQ(cfg.tagvalues, expected);
}

TEST(CliOptions, RunOptionsAndInputs) {
    const ParsedOptions p =
        ParseOptions({"a.mid", "-j2", "--shard", "2/3", "-q", "--report", "r.json", "--save", "--", "-odd.mid"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.inputs, (std::vector<std::string>{"a.mid", "-odd.mid"}));
    EXPECT_EQ(p.options.jobs, 2);
    ASSERT_TRUE(p.options.shard);
    EXPECT_EQ(p.options.shard->index, 2);
    EXPECT_EQ(p.options.shard->count, 3);
    EXPECT_TRUE(p.options.quiet);
    EXPECT_EQ(p.options.reportPath, "r.json");
    EXPECT_TRUE(p.options.save);
    EXPECT_FALSE(p.options.update);
    EXPECT_TRUE(p.options.overrides.empty());  // nothing stored changes
    EXPECT_TRUE(ParseOptions({"--update", "a.mid"}).options.update);
}

// Short flags combine as getopt reads them; a value-taking letter takes the rest of the word or
// the next word, and a word that is a value is never split.
TEST(CliOptions, ShortFlagsCombine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool recurse, keep, quiet;
        int jobs;
        std::string output;  // "" when not given
        std::vector<std::string> inputs;
    };
    const Case cases[] = {
        {"three flags", {"-rkq", "a.mid"}, true, true, true, 0, "", {"a.mid"}},
        {"flags then a value in the word", {"-rj2"}, true, false, false, 2, "", {}},
        {"flags then a value in the next word", {"-qj", "3", "b.mid"}, false, false, true, 3, "", {"b.mid"}},
        {"a value that looks like flags", {"-o", "-rk", "-q"}, false, false, true, 0, "-rk", {}},
        {"a long option's value", {"--output", "-rkq"}, false, false, false, 0, "-rkq", {}},
        {"after --", {"-q", "--", "-rk"}, false, false, true, 0, "", {"-rk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedOptions p = ParseOptions(c.args);
        ASSERT_EQ(p.error, "");
        TConfig cfg;
        ApplyOverrides(p.options, cfg);
        EXPECT_EQ(cfg.recurse, c.recurse);
        EXPECT_EQ(p.options.keepStructure.value_or(false), c.keep);
        EXPECT_EQ(p.options.quiet, c.quiet);
        EXPECT_EQ(p.options.jobs, c.jobs);
        if (!c.output.empty()) {
            EXPECT_EQ(std::filesystem::path(cfg.output).filename().string(), c.output);
        }
        EXPECT_EQ(p.options.inputs, c.inputs);
    }
    EXPECT_EQ(ParseOptions({"-rz"}).error, "unknown option -z");
}

TEST(CliOptions, BadCommandLinesAreRefusedWithTheirReason) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-z"}, "unknown option -z"},
        {{"--format"}, "option --format needs a value (FMT[,FMT]...)"},
        {{"--format", "aiff"}, "option --format 'aiff': expected one of mp3|wma|ogg|wav|amr|flac|ape"},
        {{"--format", "flac,aiff"}, "option --format 'flac,aiff': expected one of mp3|wma|"},
        {{"--format", "flac,"}, "option --format 'flac,': expected one of"},
        {{"--format", ",mp3"}, "expected one of"},
        {{"--format", "flac,mp3,FLAC"}, "option --format 'flac,mp3,FLAC': the format flac is named twice"},
        {{"--mp3-bitrate", "100"}, "option --mp3-bitrate '100': expected one of"},
        {{"--ogg-quality", "11"}, "option --ogg-quality '11': expected a whole number from 0 to 10"},
        {{"--ape-level", "0"}, "from 1 to 5"},
        {{"--flac-level", "3x"}, "from 0 to 8"},
        {{"-j", "0"}, "option -j '0': expected a whole number of 1 or more"},
        {{"--shard", "4/3"}, "expected K/N with 1 <= K <= N"},
        {{"--quiet=yes"}, "option --quiet takes no value"},
        {{"--same-folder", "--keep-structure"}, "exclude each other"},
        {{"--tag", "composer=Bach"}, "option --tag 'composer=Bach': expected KEY=VALUE with KEY one of title,"},
        {{"--tag", "title"}, "expected KEY=VALUE"},
        {{"--opus-bitrate", "31"}, "option --opus-bitrate '31': expected a whole number from 32 to 256"},
        {{"--opus-bitrate", "257"}, "from 32 to 256"},
        {{"--opus-mode", "joint"}, "expected one of same|stereo|mono"},
        {{"--m4a-bitrate", "63"}, "option --m4a-bitrate '63': expected a whole number from 64 to 320"},
        {{"--m4a-rate", "12000"}, "expected one of same|96000|48000"},
        {{"--update=yes"}, "option --update takes no value"},
        {{"--ending", "long"}, "option --ending 'long': expected one of exact|natural"},
        {{"--interpolation", "sinc"}, "option --interpolation 'sinc': expected one of 4|7"},
        {{"--max-tail", "601"}, "from 0 to 600"},
        {{"--max-tail", "-1"}, "from 0 to 600"},
        {{"--loops", "0"}, "option --loops '0': expected a whole number from 1 to 99"},
        {{"--loops", "100"}, "from 1 to 99"},
        {{"--loop-fade", "61"}, "from 0 to 60"},
        {{"--normalize", "14"}, "option --normalize '14': expected a whole number from -70 to -5"},
        {{"--normalize"}, "needs a value (LUFS)"},
        {{"--no-normalize=1"}, "takes no value"},
    };
    for (const auto& c : cases) {
        const ParsedOptions p = ParseOptions(c.args);
        EXPECT_NE(p.error.find(c.error), std::string::npos) << p.error << " for " << ::testing::PrintToString(c.args);
    }
    std::string error;
    Applied({"--amr-rate", "8000", "--amr-bitrate", "23.85"}, &error);
    EXPECT_EQ(error, "option --amr-bitrate '23.85': not offered at 8000 Hz");
}

TEST(CliOptions, HelpListsEveryOptionAndTheExitCodes) {
    const std::string help = HelpText();
    for (const auto& name : LongOptionNames()) EXPECT_NE(help.find("--" + name), std::string::npos) << name;
    for (const char* text : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  130 "})
        EXPECT_NE(help.find(text), std::string::npos) << text;
    std::size_t start = 0;
    while (start < help.size()) {
        const auto end = help.find('\n', start);
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
}  // namespace quavrel::cli
