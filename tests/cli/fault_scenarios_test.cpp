// SPDX-License-Identifier: GPL-3.0-or-later
// Faults injected on purpose into real runs of quavrel-convert: interrupts and kills while
// an earlier output exists, two inputs with one output name, FIFOs and links where files
// are expected, a report on a full device, damaged MIDI files and names with control
// characters. Nothing earlier may be lost, nothing may hang, every error names its cause.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>

#include "cli/exit_codes.h"
#include "convert_fixture.h"
#include "support/background_program.h"

namespace quavrel::cli {
namespace {

// The converter started in the background.
using Background = test::BackgroundProgram;

// Hidden temporaries of ours in `folder`.
std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(".quavrel-", 0) == 0) names.push_back(e.path().filename().string());
    return names;
}

class Faults : public ConvertEndToEnd {
protected:
    // A long piece at in/long.mid and the converter started on it, writing out/long.wav.
    std::unique_ptr<Background> startLong(std::vector<std::string> extra = {}) {
        test::WriteFileBytes(dir.file("in/long.mid"), Song(1800, 0));
        std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav",
                                         "-o", dir.file("out")};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(dir.file("in/long.mid"));
        auto run = std::make_unique<Background>(args, dir.file("log.txt"));
        EXPECT_TRUE(Background::WaitFor([&] { return !Temporaries(dir.file("out")).empty(); }))
            << "no temporary appeared";
        return run;
    }
};

TEST_F(Faults, InterruptDuringOverwriteKeepsTheEarlierOutput) {
    test::WriteFileBytes(dir.file("out/long.wav"), "the earlier output");
    auto run = startLong({"--overwrite"});
    run->signal(SIGINT);
    EXPECT_EQ(run->exitCode(), ExitInterrupted) << test::ReadFileBytes(dir.file("log.txt"));
    EXPECT_EQ(test::ReadFileBytes(dir.file("out/long.wav")), "the earlier output");
    EXPECT_TRUE(Temporaries(dir.file("out")).empty());
}

// A million notes struck and released at one tick: one block of the render holds them all,
// and handing them to the synthesiser takes far longer than the guard below.
TEST_F(Faults, InterruptInsideABurstOfSimultaneousEventsEndsPromptly) {
    test::MidiTrack burst;
    burst.tempo(0, 500000);
    for (int i = 0; i < 1000000; ++i) burst.noteOn(0, i % 16, 36 + i % 60).noteOff(0, i % 16, 36 + i % 60);
    burst.noteOn(480, 0, 60).noteOff(480, 0, 60);
    test::WriteFileBytes(dir.file("in/burst.mid"), test::MakeMidiFile(0, 480, {burst}, true));
    Background run({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav", "-o", dir.file("out"),
                    dir.file("in/burst.mid")},
                   dir.file("log.txt"));
    ASSERT_TRUE(Background::WaitFor([&] { return !Temporaries(dir.file("out")).empty(); }));
    const auto signalled = std::chrono::steady_clock::now();
    run.signal(SIGTERM);
    EXPECT_EQ(run.exitCode(std::chrono::seconds(10)), ExitForSignal(SIGTERM)) << test::ReadFileBytes(dir.file("log.txt"));
    std::cout << "ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled)
                     .count()
              << " ms after SIGTERM\n";
    EXPECT_TRUE(FilesIn(dir.file("out")).empty());
    EXPECT_TRUE(Temporaries(dir.file("out")).empty());
}

// The temporary of a name that just fits the folder (255 bytes here) fits too.
TEST_F(Faults, OutputNamesAsLongAsTheFolderTakesConvert) {
    const std::string stem(246, 'n');
    test::WriteFileBytes(dir.file("in/") + stem + ".mid", Song(1, 0));
    std::string output;
    ASSERT_EQ(convert({"-f", "mp3", "-o", dir.file("out"), dir.file("in/") + stem + ".mid"}, &output), ExitOk)
        << output;
    EXPECT_EQ(FilesIn(dir.file("out")), std::vector<std::string>{stem + ".mp3"});
    EXPECT_EQ(Probe(dir.file("out/") + stem + ".mp3").rfind("mp3,44100,2", 0), 0u);  // tags add side data
}

TEST_F(Faults, KilledRunLeavesNoOutputAndTheNextRunCleansUp) {
    auto run = startLong();
    run->signal(SIGKILL);
    EXPECT_EQ(run->exitCode(), -1);
    EXPECT_FALSE(fs::exists(dir.file("out/long.wav")));  // never a cut-off file under the final name
    ASSERT_EQ(Temporaries(dir.file("out")).size(), 1u);

    // The next run with default settings converts it (the temporary is no output) and
    // removes what the killed run left.
    test::WriteFileBytes(dir.file("in/long.mid"), Song(2, 0));
    std::string output;
    ASSERT_EQ(convert({"-f", "wav", "-o", dir.file("out"), dir.file("in/long.mid")}, &output), ExitOk) << output;
    EXPECT_EQ(Probe(dir.file("out/long.wav")), "pcm_s16le,44100,2\n");
    EXPECT_TRUE(Temporaries(dir.file("out")).empty());
}

TEST_F(Faults, InputsWithOneOutputNameGetNumberedOutputs) {
    fs::create_directories(dir.file("in2"));
    test::WriteFileBytes(dir.file("in/one.MID"), Song(3, 0));
    test::WriteFileBytes(dir.file("in2/one.mid"), Song(4, 0));
    std::string output;
    ASSERT_EQ(convert({"-f", "wav", "-j", "2", "--overwrite", "-o", dir.file("out"), "--report", dir.file("r.jsonl"),
                       dir.file("in/one.mid"), dir.file("in/one.MID"), dir.file("in2/one.mid")},
                      &output),
              ExitOk)
        << output;
    EXPECT_EQ(FilesIn(dir.file("out")), (std::vector<std::string>{"one (2).wav", "one (3).wav", "one.wav"}));
    // Each output is its own source's rendering: lengths 2, 3 and 4 s.
    const char* names[] = {"one.wav", "one (2).wav", "one (3).wav"};
    for (int i = 0; i < 3; ++i) {
        std::string seconds;
        test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                          dir.file(std::string("out/") + names[i])},
                         &seconds);
        EXPECT_NEAR(std::stod(seconds), 2 + i, 0.9) << names[i];
    }
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    EXPECT_NE(report.find("\"output\":\"" + dir.file("out/one (2).wav") + "\""), std::string::npos) << report;
    EXPECT_NE(report.find("\"warning\":\"another file of this batch has the output name"), std::string::npos) << report;
}

struct SpecialFileCase {
    const char* name;
    const char* fifo;                 // where the FIFO is made
    std::vector<std::string> args;    // after --soundfont font.sf2 -f wav -o out
    int exitCode;
    const char* message;
};

void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialFiles : public Faults, public ::testing::WithParamInterface<SpecialFileCase> {};

TEST_P(SpecialFiles, EndPromptlyWithAClearError) {
    const SpecialFileCase& c = GetParam();
    fs::remove(dir.file(c.fifo));  // the fixture's SoundFont, for one case
    ASSERT_EQ(mkfifo(dir.file(c.fifo).c_str(), 0644), 0);
    std::vector<std::string> args = {QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav",
                                     "-o", dir.file("out")};
    for (const auto& a : c.args) args.push_back(a[0] == '@' ? dir.file(a.substr(1)) : a);
    Background run(args, dir.file("log.txt"));
    EXPECT_EQ(run.exitCode(), c.exitCode);
    const std::string log = test::ReadFileBytes(dir.file("log.txt"));
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_TRUE(Temporaries(dir.file("out")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialFiles,
    ::testing::Values(
        SpecialFileCase{"fifo_soundfont", "font.sf2", {"@in/one.mid"}, ExitUsage, "a FIFO, not a regular file"},
        SpecialFileCase{"fifo_input", "in/pipe.mid", {"@in/pipe.mid", "@in/one.mid"}, ExitSomeFailed,
                        "Cannot open the file: it is a FIFO, not a regular file"},
        SpecialFileCase{"fifo_at_output_name", "out/one.wav", {"--overwrite", "@in/one.mid"}, ExitSomeFailed,
                        "is a FIFO, not a regular file"},
        // Not an earlier output that the default keeps: refused, not "Canceled".
        SpecialFileCase{"fifo_at_output_name_without_overwrite", "out/one.wav", {"@in/one.mid"}, ExitSomeFailed,
                        "is a FIFO, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Faults, InterruptEndsAnOpenThatWaitsForever) {
    // A report FIFO nobody reads: opening it blocks until the signal ends the open.
    ASSERT_EQ(mkfifo(dir.file("report.fifo").c_str(), 0644), 0);
    Background run({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("font.sf2"), "-f", "wav", "-o", dir.file("out"),
                    "--report", dir.file("report.fifo"), dir.file("in/one.mid")},
                   dir.file("log.txt"));
    ASSERT_TRUE(Background::WaitFor([&] { return run.blockedInOpen(); }));
    run.signal(SIGINT);
    EXPECT_EQ(run.exitCode(), ExitInterrupted);
    EXPECT_TRUE(FilesIn(dir.file("out")).empty());
}

TEST_F(Faults, LinksAtTheOutputNameAreReplacedNotFollowed) {
    test::WriteFileBytes(dir.file("target.wav"), "not ours to change");
    fs::create_symlink(dir.file("target.wav"), dir.file("out/one.wav"));
    fs::create_symlink(dir.file("outside.wav"), dir.file("out/two.wav"));  // dangling
    std::string output;
    ASSERT_EQ(convert({"-f", "wav", "--overwrite", "-o", dir.file("out"), dir.file("in/one.mid"),
                       dir.file("in/two.kar")},
                      &output),
              ExitOk)
        << output;
    EXPECT_EQ(test::ReadFileBytes(dir.file("target.wav")), "not ours to change");
    EXPECT_FALSE(fs::exists(dir.file("outside.wav")));
    for (const char* name : {"out/one.wav", "out/two.wav"}) {
        EXPECT_FALSE(fs::is_symlink(dir.file(name))) << name;
        EXPECT_EQ(Probe(dir.file(name)), "pcm_s16le,44100,2\n") << name;
    }
}

TEST_F(Faults, ReportThatCannotBeWrittenIsAnError) {
    std::string output;
    EXPECT_EQ(convert({"-f", "wav", "-o", dir.file("out"), "--report", "/dev/full", dir.file("in/one.mid")}, &output),
              ExitUsage);
    EXPECT_NE(output.find("cannot write the report /dev/full: No space left on device"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(dir.file("out/one.wav")));

    test::WriteFileBytes(dir.file("in/broken.mid"), "MThd but not really");
    EXPECT_EQ(convert({"-f", "wav", "--overwrite", "-o", dir.file("out"), "--report", "/dev/full",
                       dir.file("in/one.mid"), dir.file("in/broken.mid")},
                      &output),
              ExitSomeFailed);
}

TEST_F(Faults, DamagedFileConvertsWithAWarningOrFailsWhenStrict) {
    // A two-track file cut inside its second track, as an interrupted download is.
    test::MidiTrack conductor, melody;
    conductor.tempo(0, 500000);
    for (int i = 0; i < 16; ++i) melody.noteOn(0, 0, 60 + i).noteOff(480, 0, 60 + i);
    const std::string whole = test::MakeMidiFile(1, 480, {conductor, melody});
    test::WriteFileBytes(dir.file("in/cut.mid"), whole.substr(0, whole.size() * 2 / 3));
    std::string output;
    ASSERT_EQ(convert({"-f", "wav", "-o", dir.file("out"), "--report", dir.file("r.jsonl"), dir.file("in/cut.mid")},
                      &output),
              ExitOk)
        << output;
    EXPECT_NE(output.find("warning: The MIDI file is damaged and plays as far as it goes: track 2 is cut off after"),
              std::string::npos)
        << output;
    EXPECT_NE(test::ReadFileBytes(dir.file("r.jsonl")).find("\"warning\":\"The MIDI file is damaged"),
              std::string::npos);
    EXPECT_EQ(Probe(dir.file("out/cut.wav")), "pcm_s16le,44100,2\n");

    EXPECT_EQ(convert({"-f", "wav", "--strict", "--overwrite", "-o", dir.file("out"), dir.file("in/cut.mid")},
                      &output),
              ExitSomeFailed);
    EXPECT_NE(output.find("Failed!   " + dir.file("in/cut.mid") + ": The MIDI file is damaged"), std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(dir.file("out/cut.wav")));  // the earlier output stays
}

// Data bytes above 127 (a flipped bit; a program that writes velocity 0xCC or volume 0xFF
// on every note) play as 127 with one warning that counts them; --strict refuses the file.
struct HighDataCase {
    const char* name;
    std::string (*bytes)();
    const char* warning;
};

void PrintTo(const HighDataCase& c, std::ostream* os) { *os << c.name; }

class HighDataBytes : public ConvertEndToEnd, public ::testing::WithParamInterface<HighDataCase> {};

TEST_P(HighDataBytes, PlayAs127WithOneWarningOrFailWhenStrict) {
    test::WriteFileBytes(dir.file("in/high.mid"), GetParam().bytes());
    std::string output;
    ASSERT_EQ(convert({"-f", "flac", "-o", dir.file("out"), dir.file("in/high.mid")}, &output), ExitOk) << output;
    const std::string warning = std::string("warning: The MIDI file is damaged: ") + GetParam().warning;
    const auto at = output.find(warning);
    EXPECT_NE(at, std::string::npos) << output;
    EXPECT_EQ(output.find("warning:", at + 1), std::string::npos) << output;  // one warning
    EXPECT_EQ(test::RunProgram({"flac", "-t", "-s", dir.file("out/high.flac")}), 0);
    std::string seconds;
    test::RunProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                      dir.file("out/high.flac")},
                     &seconds);
    EXPECT_NEAR(std::stod(seconds), 4.0, 0.1);
    EXPECT_EQ(convert({"-f", "flac", "--strict", "--overwrite", "-o", dir.file("out"), dir.file("in/high.mid")},
                      &output),
              ExitSomeFailed);
    EXPECT_NE(output.find("Failed!   " + dir.file("in/high.mid") + ": The MIDI file is damaged"), std::string::npos)
        << output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HighDataBytes,
    ::testing::Values(
        // The first note's velocity (header 14 bytes, track header 8, then tempo 7 and
        // program 3, then the note's delta, status and key): 100 becomes 228.
        HighDataCase{"one_flipped_velocity_bit",
                     [] {
                         std::string bytes = Song(4, 0);
                         bytes[14 + 8 + 7 + 3 + 3] = static_cast<char>(100 | 0x80);
                         return bytes;
                     },
                     "1 data byte is above 127 (the first in track 1, in the event at byte 33 of the file), "
                     "played as 127"},
        HighDataCase{"velocity_0xCC_and_volume_0xFF_on_every_note",
                     [] {
                         test::MidiTrack t;
                         t.tempo(0, 500000);
                         for (int i = 0; i < 8; ++i)
                             t.control(0, 0, 7, 0xFF).noteOn(0, 0, 60 + i, 0xCC).noteOff(480, 0, 60 + i);
                         return test::MakeMidiFile(0, 480, {t});
                     },
                     "16 data bytes are above 127 (the first in track 1, in the event at byte 30 of the file), "
                     "played as 127"}),
    [](const auto& info) { return std::string(info.param.name); });

// A SoundFont whose sample headers point past its sample data loads (the synthesiser
// silences those samples) and renders silence: the file is reported silent, with the cause.
TEST_F(Faults, SilentSoundFontIsNamedAsTheCauseOfASilentOutput) {
    std::string font = test::MakeSoundFont();
    const auto shdr = font.find("shdr");
    ASSERT_NE(shdr, std::string::npos);
    const std::uint32_t records = (static_cast<unsigned char>(font[shdr + 4]) | (font[shdr + 5] << 8)) / 46;
    for (std::uint32_t r = 0; r + 1 < records; ++r)      // every sample but the terminal record
        for (int field = 0; field < 4; ++field) {        // start, end, loop start, loop end
            const std::size_t at = shdr + 8 + r * 46 + 20 + 4 * field + 2;
            font[at] = static_cast<char>(font[at] + 0x10);  // a million points further on
        }
    test::WriteFileBytes(dir.file("silent.sf2"), font);
    std::string output;
    const int code = test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("silent.sf2"), "-f", "wav", "-o",
                                       dir.file("out"), dir.file("in/one.mid")},
                                      &output, true);
    EXPECT_EQ(code, ExitOk) << output;
    EXPECT_NE(output.find("warning: The output is silent: 2 of the SoundFont's 2 samples lie outside its sample data "
                          "and are silent"),
              std::string::npos)
        << output;
}

// Nothing of the libraries' own logging reaches the terminal: a quiet run prints nothing.
TEST_F(Faults, QuietRunsPrintNothingOfTheLibraries) {
    std::string output;
    EXPECT_EQ(convert({"-q", "-f", "m4a", "-o", dir.file("out"), dir.file("in/one.mid")}, &output), ExitOk);
    EXPECT_EQ(output, "");
    // The sample data before the INFO list: our reader takes the lists in any order, the
    // synthesiser refuses, and the loader it tries next complains through glib.
    const std::string font = test::MakeSoundFont();
    const auto info = font.find("LIST");
    const auto sdta = font.find("LIST", info + 8);
    const auto pdta = font.find("pdta") - 8;
    test::WriteFileBytes(dir.file("broken.sf2"), font.substr(0, info) + font.substr(sdta, pdta - sdta) +
                                                     font.substr(info, sdta - info) + font.substr(pdta));
    EXPECT_NE(test::RunProgram({QUAVREL_CONVERT_BIN, "--soundfont", dir.file("broken.sf2"), "-q", "-f", "wav", "-o",
                                dir.file("out"), dir.file("in/one.mid")},
                               &output, true),
              ExitOk);
    EXPECT_EQ(output.find("CRITICAL"), std::string::npos) << output;
    EXPECT_NE(output.find("Invalid ID found when expecting INFO chunk"), std::string::npos) << output;
}

TEST_F(Faults, NamesWithControlCharactersAreShownEscaped) {
    const std::string crafted = "red\x1b[31m\nline\xff.mid";
    test::WriteFileBytes(dir.file("in/") + crafted, Song(1, 0));
    std::string output;
    ASSERT_EQ(convert({"-f", "wav", "-o", dir.file("out"), "--report", dir.file("r.jsonl"), dir.file("in/") + crafted},
                      &output),
              ExitOk)
        << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
    EXPECT_NE(output.find("red\\033[31m\\nline\\377.mid"), std::string::npos) << output;
    // The report keeps the real bytes of the name that is not UTF-8.
    const std::string report = test::ReadFileBytes(dir.file("r.jsonl"));
    std::string base64;
    test::WriteFileBytes(dir.file("name"), dir.file("in/") + crafted);
    test::RunProgram({"base64", "-w0", dir.file("name")}, &base64);
    EXPECT_NE(report.find("\"source_bytes\":\"" + base64 + "\""), std::string::npos) << report;
    EXPECT_TRUE(fs::exists(dir.file("out/red\x1b[31m\nline\xff.wav")));
}

}  // namespace
}  // namespace quavrel::cli
