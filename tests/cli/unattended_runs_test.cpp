// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-convert run as nobody watches it: stopped by a signal mid-batch, given a folder
// that is not there, given options that contradict each other, told to be quiet. Each run
// is judged by its exit code, what it printed, the files it left and its report.
#include <gtest/gtest.h>
#include <sched.h>

#include <csignal>

#include "child_run.h"
#include "cli/exit_codes.h"
#include "cli/progress_view.h"
#include "convert_fixture.h"
#include "platform/ffmpeg/ffmpeg_log.h"
#include "support/background_program.h"

extern "C" {
#include <libavutil/log.h>
}

namespace quavrel::cli {
namespace {

std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".quavrel-", 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

// Each report line read by python's json module: "name outcome error-or-dash" per line,
// in the report's order; a line without version 1 or without an outcome says so.
std::string ReportRows(const std::string& report) {
    std::string out;
    test::RunProgram({"python3", "-c",
                      "import json,os,sys\n"
                      "for l in open(sys.argv[1],encoding='utf-8'):\n"
                      "  r=json.loads(l)\n"
                      "  if r.get('version')!=1 or 'outcome' not in r: print('BAD',l.strip()); continue\n"
                      "  print(os.path.basename(r['source'].rstrip('/')), r['outcome'], r['error'] or '-')\n",
                      report},
                     &out, true);
    return out;
}

struct SignalCase {
    const char* name;
    int signal;
    std::vector<int> ignored;  // as the run starts (nohup ignores SIGHUP)
    int then;                  // a second signal, 0 for none
    int exitCode;
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class StoppedBySignal : public ConvertEndToEnd, public ::testing::WithParamInterface<SignalCase> {};

// An earlier output that the batch keeps, a long file in progress when the signal comes,
// and one never started.
TEST_P(StoppedBySignal, CancelsCleanlyAndEndsWithTheSignalsCode) {
    const SignalCase& c = GetParam();
    test::WriteFileBytes(dir.file("in/long.mid"), Song(1800, 0));
    ASSERT_EQ(convert({"-f", "wav", "-o", dir.file("out"), dir.file("in/one.mid")}), ExitOk);
    const std::string earlier = test::ReadFileBytes(dir.file("out/one.wav"));
    ChildRun run({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav", "-j", "1", "--no-overwrite",
                  "-o", dir.file("out"), "--report", dir.file("r.jsonl"), dir.file("in/one.mid"),
                  dir.file("in/long.mid"), dir.file("in/two.kar")},
                 {dir.file("stdout.txt"), dir.file("stderr.txt"), c.ignored});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(test::BackgroundProgram::WaitFor([&] { return !Temporaries(dir.file("out")).empty(); }))
        << "no temporary appeared";
    run.signal(c.signal);
    if (c.then) run.signal(c.then);
    EXPECT_EQ(run.exitCode(), c.exitCode) << test::ReadFileBytes(dir.file("stderr.txt"));
    EXPECT_EQ(FilesIn(dir.file("out")), std::vector<std::string>{"one.wav"});
    EXPECT_TRUE(Temporaries(dir.file("out")).empty());
    EXPECT_EQ(test::ReadFileBytes(dir.file("out/one.wav")), earlier);
    EXPECT_EQ(ReportRows(dir.file("r.jsonl")),
              "one.mid kept -\n"
              "long.mid cancelled -\n"
              "two.kar cancelled not started: the run was interrupted\n");
    EXPECT_NE(test::ReadFileBytes(dir.file("stdout.txt")).find("0 of 3 converted, 3 canceled"), std::string::npos)
        << test::ReadFileBytes(dir.file("stdout.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StoppedBySignal,
    ::testing::Values(SignalCase{"Interrupt", SIGINT, {}, 0, 130}, SignalCase{"Terminate", SIGTERM, {}, 0, 143},
                      SignalCase{"HangUp", SIGHUP, {}, 0, 129}, SignalCase{"BrokenPipe", SIGPIPE, {}, 0, 141},
                      // A hang-up the caller ignores stays ignored: the Ctrl-C after it stops the run.
                      SignalCase{"HangUpUnderNohup", SIGHUP, {SIGHUP}, SIGINT, 130}),
    [](const auto& info) { return std::string(info.param.name); });

// `quavrel-convert ... | head -1` where the reader is gone before the first line: the
// write that finds it gone stops the run; what was published stays whole.
TEST_F(ConvertEndToEnd, AReaderThatWentAwayStopsTheRunWith141) {
    test::WriteFileBytes(dir.file("in/long.mid"), Song(1800, 0));
    ChildRun run({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav", "-j", "1", "-o",
                  dir.file("out"), dir.file("in/one.mid"), dir.file("in/long.mid"), dir.file("in/two.kar")},
                 {"", dir.file("stderr.txt"), {}});
    ASSERT_TRUE(run.started());
    run.closeStdout();
    EXPECT_EQ(run.exitCode(), ExitForSignal(SIGPIPE)) << test::ReadFileBytes(dir.file("stderr.txt"));
    EXPECT_TRUE(Temporaries(dir.file("out")).empty());
    EXPECT_EQ(FilesIn(dir.file("out")), std::vector<std::string>{"one.wav"});
    EXPECT_EQ(Probe(dir.file("out/one.wav")), "pcm_s16le,44100,2\n");
    // The summary goes where it still can: stderr.
    EXPECT_NE(test::ReadFileBytes(dir.file("stderr.txt")).find("1 of 3 converted, 2 canceled"), std::string::npos)
        << test::ReadFileBytes(dir.file("stderr.txt"));
}

// `text` with every "DIR/" the fixture's folder.
std::string InDir(std::string text, const test::TempDir& dir) {
    for (std::size_t at = text.find("DIR/"); at != std::string::npos; at = text.find("DIR/", at + 1))
        text.replace(at, 4, dir.file(""));
    return text;
}

struct MissingCase {
    const char* name;
    std::vector<std::string> inputs;  // below the fixture's folder
    int exitCode;
    const char* said;                 // on stderr (DIR/: the fixture's folder)
    std::vector<std::string> written;
    const char* report;               // ReportRows of the run's report
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingInputs : public ConvertEndToEnd, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingInputs, AreNamedAndFailTheRun) {
    const MissingCase& c = GetParam();
    test::WriteFileBytes(dir.file("in/notes.txt"), "not a MIDI file");
    std::vector<std::string> args = {"-f", "wav", "-r", "-o", dir.file("out"), "--report", dir.file("r.jsonl")};
    for (const std::string& input : c.inputs) args.push_back(dir.file(input));
    std::string output;
    EXPECT_EQ(convert(args, &output), c.exitCode) << output;
    EXPECT_NE(output.find(InDir(c.said, dir)), std::string::npos) << output;
    EXPECT_EQ(FilesIn(dir.file("out")), c.written);
    if (c.report) {
        EXPECT_EQ(ReportRows(dir.file("r.jsonl")), c.report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingInputs,
    ::testing::Values(
        MissingCase{"MisspeltFolderBesideAGoodFile",
                    {"Musik/", "in/one.mid"},
                    ExitSomeFailed,
                    "quavrel-convert: cannot read DIR/Musik/: No such file or directory",
                    {"one.wav"},
                    "Musik failed No such file or directory\none.mid done -\n"},
        MissingCase{"OnlyAMisspeltFolder", {"Musik/"}, ExitSomeFailed, "cannot read DIR/Musik/: No such file", {},
                    "Musik failed No such file or directory\n"},
        MissingCase{"AMisspeltMidiFile", {"in/on.mid", "in/two.kar"}, ExitSomeFailed, "Failed!   DIR/in/on.mid",
                    {"two.wav"}, nullptr},
        // A file that is there but no MIDI file is skipped, as before.
        MissingCase{"AFileThatIsNoMidiFile", {"in/notes.txt"}, ExitNothingToDo, "neither a MIDI file nor a folder", {},
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The summary counts a missing input as failed.
TEST_F(ConvertEndToEnd, TheSummaryCountsAMissingFolder) {
    std::string output;
    EXPECT_EQ(convert({"-f", "wav", "-o", dir.file("out"), dir.file("Musik"), dir.file("in/one.mid")}, &output),
              ExitSomeFailed);
    EXPECT_NE(output.find("1 of 1 converted, 1 failed (1 input missing)"), std::string::npos) << output;
}

struct ContradictionCase {
    const char* name;
    std::vector<std::string> options;  // "OUT" stands for the output folder
    const char* written;               // below the fixture's folder
    const char* note;  // DIR/: the fixture's folder
};

void PrintTo(const ContradictionCase& c, std::ostream* os) { *os << c.name; }

class Contradictions : public ConvertEndToEnd, public ::testing::WithParamInterface<ContradictionCase> {};

TEST_P(Contradictions, AreToldInOneLineAndTheLaterCounts) {
    const ContradictionCase& c = GetParam();
    // One core, so that the bound of -j is known.
    std::vector<std::string> args = {"taskset", "-c", "0", QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"),
                                     "-f", "wav"};
    for (const std::string& option : c.options) args.push_back(option == "OUT" ? dir.file("out") : option);
    args.push_back(dir.file("in/one.mid"));
    std::string output;
    ASSERT_EQ(test::RunProgram(args, &output, true), ExitOk) << output;
    EXPECT_TRUE(fs::exists(dir.file(c.written))) << output;
    const std::string note = "quavrel-convert: note: " + InDir(c.note, dir);
    EXPECT_NE(output.find(note), std::string::npos) << output;
    EXPECT_EQ(output.find(note), output.rfind(note)) << "said once\n" << output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Contradictions,
    ::testing::Values(ContradictionCase{"OutputFolderAfterSameFolder", {"--same-folder", "-o", "OUT"}, "out/one.wav",
                                        "--same-folder and -o DIR/out contradict each other: the later, -o DIR/out, "
                                        "counts (the outputs go into that folder)"},
                      ContradictionCase{"SameFolderAfterOutputFolder", {"-o", "OUT", "--same-folder"}, "in/one.wav",
                                        "--same-folder and -o DIR/out contradict each other: the later, "
                                        "--same-folder, counts (each output goes beside its source)"},
                      ContradictionCase{"JobsFarAboveTheCores", {"-j", "64", "-o", "OUT"}, "out/one.wav",
                                        "-j 64 is more than 4 per available core (1): converting 4 files at once"}),
    [](const auto& info) { return std::string(info.param.name); });

class QuietRun : public ConvertEndToEnd, public ::testing::WithParamInterface<const char*> {};

// Every format, those FFmpeg writes or reads back (for their loudness) included: FFmpeg
// logs about Ogg and AMR files it reads.
TEST_P(QuietRun, PrintsNothingAtAllWhenEverythingConverts) {
    ChildRun run({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-q", "-f", GetParam(), "--tags", "-o",
                  dir.file("out"), dir.file("in/one.mid"), dir.file("in/two.kar")},
                 {dir.file("stdout.txt"), dir.file("stderr.txt"), {}});
    ASSERT_EQ(run.exitCode(), ExitOk) << test::ReadFileBytes(dir.file("stderr.txt"));
    EXPECT_EQ(test::ReadFileBytes(dir.file("stderr.txt")), "");
    EXPECT_EQ(test::ReadFileBytes(dir.file("stdout.txt")), "");
    EXPECT_FALSE(Probe(dir.file(std::string("out/one.") + GetParam())).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, QuietRun,
                         ::testing::Values("ogg", "amr", "mp3", "flac", "wav", "ape", "opus", "m4a", "wma"));

TEST(LibraryLog, OnlyErrorsArePassedOnNamingTheirComponent) {
    struct Case {
        const char* name;
        int level;
        const char* component;
        const char* line;
    } const cases[] = {
        {"error", AV_LOG_ERROR, "ogg", "FFmpeg (ogg): broken page"},
        {"fatal", AV_LOG_FATAL, nullptr, "FFmpeg: broken page"},
        {"warning", AV_LOG_WARNING, "amr", ""},
        {"info", AV_LOG_INFO, "ogg", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ffmpeg::LibraryLogLine(c.level, c.component, "broken page"), c.line) << c.name;
}

TEST(ProgressFigures, ElapsedTimeLeftAndSpeed) {
    struct Case {
        const char* name;
        double elapsed;
        int percent;
        double music;
        const char* figures;
    } const cases[] = {
        {"start", 0.2, 0, 0.0, "elapsed 0:00"},
        {"a quarter", 10.0, 25, 120.0, "elapsed 0:10  about 0:30 left  12.0x realtime"},
        {"over an hour", 4000.0, 50, 8000.0, "elapsed 1:06:40  about 1:06:40 left  2.0x realtime"},
        {"done", 61.0, 100, 30.5, "elapsed 1:01  0.5x realtime"},
        {"nothing rendered", 5.0, 100, 0.0, "elapsed 0:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgressFigures(c.elapsed, c.percent, c.music), c.figures) << c.name;
}

}  // namespace
}  // namespace quavrel::cli
