// SPDX-License-Identifier: GPL-3.0-or-later
// quavrel-convert as a black box on real renders: exit codes, outputs judged by real
// decoders, -j 2 against -j 1, a clean stop on SIGINT/SIGTERM, overwrite, shards, --save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "cli/exit_codes.h"
#include "convert_fixture.h"
#include "support/midi_writer.h"
#include "support/temp_dir.h"

namespace quavrel::cli {
namespace {

TEST_F(ConvertEndToEnd, ConvertsEverythingThenReportsTheFileThatFails) {
    std::string output;
    ASSERT_EQ(convert({"-f", "wav", "-r", "-o", dir.file("out"), dir.file("in")}, &output), ExitOk) << output;
    EXPECT_EQ(FilesIn(dir.file("out")), (std::vector<std::string>{"four.wav", "one.wav", "three.wav", "two.wav"}));
    for (const char* f : {"one.wav", "four.wav"}) EXPECT_EQ(Probe(dir.file("out/") + f), "pcm_s16le,44100,2\n") << f;
    EXPECT_NE(output.find("4 of 4 converted"), std::string::npos);

    test::WriteFileBytes(dir.file("in/broken.mid"), "MThd but not really");
    ASSERT_EQ(convert({"-f", "wav", "--overwrite", "-o", dir.file("out"), "--report", dir.file("r.jsonl"),
                       dir.file("in"), dir.file("in/sub/three.mid")},
                      &output),
              ExitSomeFailed)
        << output;
    EXPECT_NE(output.find("Failed!   " + dir.file("in/broken.mid")), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir.file("out/broken.wav")));
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4);  // the files, then the folder without subfolders
    EXPECT_NE(report.find("\"source\":\"" + dir.file("in/broken.mid") + "\",\"output\":\"" + dir.file("out/broken.wav") +
                          "\",\"status\":\"Failed!\""),
              std::string::npos)
        << report;

    test::WriteFileBytes(dir.file("in/nothing.txt"), "not a MIDI file");
    EXPECT_EQ(convert({"-f", "wav", "-o", dir.file("out"), dir.file("in/nothing.txt")}), ExitNothingToDo);
    EXPECT_EQ(convert({"-f", "wav", "-o", dir.file("missing"), dir.file("in")}), ExitUsage);
}

class ParallelOutputs : public ConvertEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(ParallelOutputs, TwoWorkersWriteTheBytesOfOne) {
    fs::create_directories(dir.file("j1"));
    fs::create_directories(dir.file("j2"));
    std::string output;
    ASSERT_EQ(convert({"-f", GetParam(), "-r", "-j", "1", "-o", dir.file("j1"), dir.file("in")}, &output), ExitOk)
        << output;
    ASSERT_EQ(convert({"-f", GetParam(), "-r", "-j", "2", "-o", dir.file("j2"), dir.file("in")}, &output), ExitOk)
        << output;
    const auto files = FilesIn(dir.file("j1"));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(FilesIn(dir.file("j2")), files);
    for (const auto& f : files) {
        const std::string bytes = test::ReadFileBytes(dir.file("j1/" + f));
        EXPECT_GT(bytes.size(), 1000u) << f;
        EXPECT_TRUE(bytes == test::ReadFileBytes(dir.file("j2/" + f))) << f;
        if (std::string(GetParam()) == "flac") {
            EXPECT_EQ(test::RunProgram({"flac", "-s", "-t", dir.file("j2/" + f)}), 0) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ParallelOutputs, ::testing::Values("wav", "flac"));

// A costly encoder runs on a thread of its own when a core is free; confined to one core the
// same conversion encodes on the rendering thread. Both write the same bytes.
class PipelinedEncoding : public ConvertEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(PipelinedEncoding, WritesTheBytesOfTheSingleThreadedPath) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2)
        GTEST_SKIP() << "needs two cores for the encoder thread";
    fs::create_directories(dir.file("piped"));
    fs::create_directories(dir.file("one"));
    std::string output;
    ASSERT_EQ(convert({"-f", GetParam(), "-r", "-j", "1", "-o", dir.file("piped"), dir.file("in")}, &output), ExitOk)
        << output;
    ASSERT_EQ(test::RunProgram({"taskset", "-c", "0", QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f",
                                GetParam(), "-r", "-j", "1", "-o", dir.file("one"), dir.file("in")},
                               &output, true),
              ExitOk)
        << output;
    const auto files = FilesIn(dir.file("one"));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(FilesIn(dir.file("piped")), files);
    for (const auto& f : files) {
        EXPECT_FALSE(Probe(dir.file("piped/" + f)).empty()) << f;
        EXPECT_TRUE(test::ReadFileBytes(dir.file("piped/" + f)) == test::ReadFileBytes(dir.file("one/" + f))) << f;
    }
}

INSTANTIATE_TEST_SUITE_P(CostlyEncoders, PipelinedEncoding, ::testing::Values("mp3", "ogg", "wma", "opus", "m4a"));

class Interrupt : public ConvertEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(Interrupt, FilesInProgressAreCanceledAndLeaveNothingBehind) {
    // Two long pieces, one per worker; the signal comes as soon as an output file exists.
    fs::create_directories(dir.file("long"));
    for (const char* name : {"long/a.mid", "long/b.mid"}) test::WriteFileBytes(dir.file(name), Song(1800, 0));
    const std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav",
                                           "-j", "2", "-o", dir.file("out"), "--report", dir.file("r.jsonl"),
                                           dir.file("long")};
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fs::is_empty(dir.file("out")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(fs::is_empty(dir.file("out"))) << "no output file appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // some blocks written
    kill(pid, GetParam());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), ExitForSignal(GetParam()));
    EXPECT_TRUE(fs::is_empty(dir.file("out"))) << ::testing::PrintToString(FilesIn(dir.file("out")));
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_NE(report.find("\"status\":\"Canceled\""), std::string::npos) << report;
    EXPECT_EQ(report.find("Done!"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

// The run names the SoundFont it renders with, in its log and for each output in the report:
// the file behind a link (as Debian's default-GM.sf2 is one) and the font's own name.
TEST_F(ConvertEndToEnd, LogAndReportNameTheSoundFontBehindALink) {
    fs::create_symlink(dir.file("font.sf2"), dir.file("default-GM.sf2"));
    const std::string report = dir.file("report.jsonl");
    std::string output;
    ASSERT_EQ(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("default-GM.sf2"), "-f", "wav,flac", "-o",
                                dir.file("out"), "--report", report, dir.file("in/one.mid")},
                               &output, true),
              ExitOk)
        << output;
    const std::string real = fs::canonical(dir.file("font.sf2")).string();
    EXPECT_NE(output.find("SoundFont: " + real + " (\"Quavrel Test Sine\") via " + dir.file("default-GM.sf2") + "\n"),
              std::string::npos)
        << output;
    const std::string lines = test::ReadFileBytes(report);
    int count = 0;
    for (std::size_t at = 0; (at = lines.find('\n', at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 2) << lines;
    const std::string fields = "\"soundfont\":\"" + real + "\",\"soundfont_name\":\"Quavrel Test Sine\"";
    EXPECT_NE(lines.find(fields), std::string::npos) << lines;
    EXPECT_NE(lines.find(fields, lines.find('\n')), std::string::npos) << "both outputs: " << lines;
}

TEST_F(ConvertEndToEnd, ExistingOutputsAreKeptOrReplacedAsTold) {
    test::WriteFileBytes(dir.file("out/one.wav"), "keep me");
    std::string output;
    EXPECT_EQ(convert({"-f", "wav", "--no-overwrite", "-o", dir.file("out"), dir.file("in/one.mid"),
                       dir.file("in/two.kar")},
                      &output),
              ExitOk);
    EXPECT_EQ(test::ReadFileBytes(dir.file("out/one.wav")), "keep me");
    EXPECT_NE(output.find("Canceled  " + dir.file("in/one.mid") + ": The output file exists and was not replaced"),
              std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(dir.file("out/two.wav")));

    EXPECT_EQ(convert({"-f", "wav", "--overwrite", "-o", dir.file("out"), dir.file("in/one.mid")}), ExitOk);
    EXPECT_EQ(Probe(dir.file("out/one.wav")), "pcm_s16le,44100,2\n");
}

TEST_F(ConvertEndToEnd, SharesWriteTheWholeTreeOnce) {
    std::set<std::string> seen;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        const std::string report = dir.file(std::string("r") + shard[0] + ".jsonl");
        std::string output;
        ASSERT_EQ(convert({"-f", "wav", "-r", "-k", "--shard", shard, "-o", dir.file("out"), "--report", report,
                           dir.file("in")},
                          &output),
                  ExitOk)
            << output;
        const std::string lines = test::ReadFileBytes(report);
        for (std::size_t at = lines.find("\"output\":\""); at != std::string::npos;
             at = lines.find("\"output\":\"", at + 1)) {
            const auto start = at + 10;
            EXPECT_TRUE(seen.insert(lines.substr(start, lines.find('"', start) - start)).second) << shard;
        }
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(FilesIn(dir.file("out")),
              (std::vector<std::string>{"one.wav", "sub/four.wav", "sub/three.wav", "two.wav"}));
}

struct NewFormatCase {
    std::vector<std::string> options;
    const char* file;
    const char* probed;  // codec, rate, channels as ffprobe shows them
};

void PrintTo(const NewFormatCase& c, std::ostream* os) { *os << c.file; }

class NewFormats : public ConvertEndToEnd, public ::testing::WithParamInterface<NewFormatCase> {};

// The pipeline gives each format the rate and channels it asks for: Opus always 48 kHz.
TEST_P(NewFormats, RenderedAtTheRateAndChannelsAskedFor) {
    const NewFormatCase& c = GetParam();
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-o", dir.file("out"), dir.file("in/one.mid")});
    std::string output;
    ASSERT_EQ(convert(args, &output), ExitOk) << output;
    EXPECT_EQ(Probe(dir.file("out/") + c.file), c.probed);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NewFormats,
    ::testing::Values(NewFormatCase{{"-f", "opus"}, "one.opus", "opus,48000,2\n"},
                      NewFormatCase{{"-f", "opus", "--opus-mode", "mono", "--opus-cbr"}, "one.opus", "opus,48000,1\n"},
                      NewFormatCase{{"-f", "m4a"}, "one.m4a", "aac,44100,2\n"},
                      NewFormatCase{{"-f", "m4a", "--m4a-rate", "22050", "--m4a-mode", "mono", "--m4a-bitrate", "64"}, "one.m4a",
                                    "aac,22050,1\n"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// An incremental run converts what is missing or was made from another source or SoundFont.
// Times are set on the files, so the test never waits for a clock to move.
TEST_F(ConvertEndToEnd, UpdateConvertsOnlyWhatIsMissingOrOutdated) {
    const std::vector<std::string> run = {"-f", "flac", "-r", "-k", "--update", "-o", dir.file("out"), "--report",
                                          dir.file("r.jsonl"), dir.file("in")};
    const std::vector<std::string> outputs = {"one.flac", "two.flac", "sub/three.flac", "sub/four.flac"};
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto future = fs::file_time_type::clock::now() + std::chrono::hours(1);
    for (const char* f : {"in/one.mid", "in/two.kar", "in/sub/three.mid", "in/sub/four.rmi", "font.sf2"})
        fs::last_write_time(dir.file(f), past);
    std::string output;
    ASSERT_EQ(convert(run, &output), ExitOk) << output;  // nothing there yet: all four
    EXPECT_EQ(FilesIn(dir.file("out")), (std::vector<std::string>{"one.flac", "sub/four.flac", "sub/three.flac", "two.flac"}));
    auto statuses = [&] {
        const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
        std::map<std::string, std::string> byOutput;
        for (std::size_t at = report.find("\"output\":\""); at != std::string::npos;
             at = report.find("\"output\":\"", at + 1)) {
            const auto start = at + 10, end = report.find('"', start);
            const auto status = report.find("\"status\":\"", end) + 10;
            byOutput[fs::relative(report.substr(start, end - start), dir.file("out")).string()] =
                report.substr(status, report.find('"', status) - status);
        }
        return byOutput;
    };
    for (const auto& o : outputs) EXPECT_EQ(statuses()[o], "Done!") << o;

    // A second run renders nothing; the outputs keep their bytes and times.
    std::map<std::string, fs::file_time_type> times;
    for (const auto& o : outputs) times[o] = fs::last_write_time(dir.file("out/" + o));
    ASSERT_EQ(convert(run, &output), ExitOk) << output;
    EXPECT_NE(output.find("4 of 4 converted (4 up to date)"), std::string::npos) << output;
    EXPECT_NE(output.find("Up to date " + dir.file("in/one.mid") + " -> " + dir.file("out/one.flac")), std::string::npos)
        << output;
    for (const auto& o : outputs) {
        EXPECT_EQ(statuses()[o], "Up to date") << o;
        EXPECT_EQ(fs::last_write_time(dir.file("out/" + o)), times[o]) << o;
    }

    // A source only touched is no changed source: the outputs keep what they were made from.
    fs::last_write_time(dir.file("in/two.kar"), future);
    ASSERT_EQ(convert(run, &output), ExitOk) << output;
    for (const auto& o : outputs) EXPECT_EQ(statuses()[o], "Up to date") << o;

    // A changed source: only its output is made again, replacing the old one without asking
    // (the stored default asks before overwriting), even when its time is older.
    test::WriteFileBytes(dir.file("in/two.kar"), Song(5, 1));
    fs::last_write_time(dir.file("in/two.kar"), past);
    ASSERT_EQ(convert(run, &output), ExitOk) << output;
    for (const auto& o : outputs) EXPECT_EQ(statuses()[o], o == "two.flac" ? "Done!" : "Up to date") << o;
    EXPECT_NE(output.find("(source changed, "), std::string::npos) << output;
    EXPECT_EQ(test::RunProgram({"flac", "-s", "-t", dir.file("out/two.flac")}), 0);

    // A SoundFont only touched is the same SoundFont (what else changes it is in
    // update_reasons_test.cpp).
    fs::last_write_time(dir.file("font.sf2"), future);
    ASSERT_EQ(convert(run, &output), ExitOk) << output;
    for (const auto& o : outputs) EXPECT_EQ(statuses()[o], "Up to date") << o;
}

TEST_F(ConvertEndToEnd, SavedOptionsBecomeTheDefaults) {
    test::TempDir config;
    const std::string previous = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    std::string output;
    EXPECT_EQ(convert({"-f", "flac", "--flac-level", "8", "-o", dir.file("out"), "--save"}, &output), ExitOk) << output;
    EXPECT_EQ(convert({"-f", "wav", "--overwrite", dir.file("in/one.mid")}), ExitOk);  // this run only
    EXPECT_EQ(convert({"--overwrite", dir.file("in/two.kar")}, &output), ExitOk) << output;
    setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    EXPECT_EQ(FilesIn(dir.file("out")), (std::vector<std::string>{"one.wav", "two.flac"}));
    EXPECT_EQ(test::RunProgram({"flac", "-s", "-t", dir.file("out/two.flac")}), 0);
}

// A hand-edited store with values no format has: each is said once on stderr with its
// default, and the files convert with the defaults instead of failing.
TEST_F(ConvertEndToEnd, OutOfRangeStoredValuesTakeTheirDefaultsWithAWarning) {
    test::TempDir config;
    const std::string previous = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    fs::create_directories(config.file("Tarnwick"));
    test::WriteFileBytes(config.file("Tarnwick/Quavrel.conf"), "[Settings]\ncodec=3\nwavmode=-1\nwavbps=9\n");
    std::string output;
    EXPECT_EQ(convert({"-o", dir.file("out"), dir.file("in/one.mid")}, &output), ExitOk) << output;
    setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    EXPECT_NE(output.find("quavrel-convert: warning: The stored setting wavmode=-1 is out of range: the default 0 is "
                          "used\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("warning: The stored setting wavbps=9 is out of range: the default 2 is used"),
              std::string::npos)
        << output;
    EXPECT_EQ(Probe(dir.file("out/one.wav")), "pcm_s16le,44100,2\n");
}

}  // namespace
}  // namespace quavrel::cli
