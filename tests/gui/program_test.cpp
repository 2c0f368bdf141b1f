// SPDX-License-Identifier: GPL-3.0-or-later
// The installed program as a black box: its arguments, exit codes and what it leaves in
// the settings store, run as its own process on the offscreen platform.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "app/interrupt_notifier.h"
#include "gui_test_support.h"
#include "support/background_program.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

// A private settings folder for the program run, restored afterwards.
class ProgramHome {
public:
    ProgramHome() : previous_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir_.path().c_str()); }
    ~ProgramHome() { qputenv("XDG_CONFIG_HOME", previous_); }
    std::filesystem::path storeFile() const { return dir_.path() / "Tarnwick" / "Quavrel.conf"; }
    // Writes settings as the store keeps them (an INI file, group "Settings").
    void store(const std::vector<std::pair<QString, QVariant>>& values) const {
        QSettings ini(QString::fromStdString(storeFile().string()), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Settings"));
        for (const auto& [key, value] : values) ini.setValue(key, value);
        ini.endGroup();
        ini.sync();
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    QByteArray previous_;
};

int RunQuavrel(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"timeout", "120", QUAVREL_APP_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv);
}

TEST(Program, UnattendedRunWithNothingToConvertExitsWithOneAndSavesNothing) {
    ProgramHome home;
    std::filesystem::create_directories(home.dir().file("no-midi-here"));
    EXPECT_EQ(RunQuavrel({"/AUTOMATE"}), 1);
    EXPECT_EQ(RunQuavrel({"/automate", "/no/such/file.mid", home.dir().file("no-midi-here")}), 1);
    EXPECT_FALSE(std::filesystem::exists(home.storeFile()));
}

TEST(Program, UnattendedRunConvertsWithTheStoredSettingsAndExitsWithZero) {
    ProgramHome home;
    const std::string font = home.dir().file("sine.sf2");
    const std::string out = home.dir().file("out");
    WriteSoundFont(font);
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(home.dir().file("songs/sub"));
    WriteMidiFile(home.dir().file("first.mid"), 1);
    WriteMidiFile(home.dir().file("songs/sub/second.kar"), 1);
    home.store({{"soundfont", QString::fromStdString(font)},
                {"output", QString::fromStdString(out)},
                {"codec", 5},  // FLAC
                {"recurse", 1},  // the store keeps switches as numbers
                {"openfolder", 0}});
    EXPECT_EQ(RunQuavrel({"/AUTOMATE", home.dir().file("first.mid"), home.dir().file("songs")}), 0);
    for (const char* name : {"/first.flac", "/second.flac"}) {
        std::string probe;
        EXPECT_EQ(RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                              out + name},
                             &probe),
                  0)
            << name;
        // The stream's line only: side data (ReplayGain from the tags) adds empty fields and lines.
        EXPECT_EQ(probe.substr(0, probe.find_first_of(",\n")), "flac") << name;
    }
    // The closing steps ran: the window size is stored now.
    QSettings ini(QString::fromStdString(home.storeFile().string()), QSettings::IniFormat);
    EXPECT_TRUE(ini.contains("Settings/width"));
}

// SIGINT or SIGTERM during a slow conversion of an unattended run cancels the batch as the
// Cancel button does: the program ends with the interrupt's status long before the piece
// could be done (3 hours of music; the guard is a hang guard, not a timing), the file
// converted before it and the earlier output of the slow one stay as they were, and no
// temporary is left.
class ProgramInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(ProgramInterrupt, UnattendedRunEndsKeepingEarlierOutputs) {
    ProgramHome home;
    const std::string font = home.dir().file("sine.sf2");
    const std::string out = home.dir().file("out");
    WriteSoundFont(font);
    std::filesystem::create_directories(out);
    WriteMidiFile(home.dir().file("first.mid"), 1);
    WriteMidiFile(home.dir().file("slow.mid"), 3 * 3600);
    WriteFileBytes(out + "/slow.wav", "the earlier output");
    home.store({{"soundfont", QString::fromStdString(font)},
                {"output", QString::fromStdString(out)},
                {"codec", 3},  // WAV
                {"askoverwrite", 0},
                {"jobs", 1},
                {"openfolder", 0}});
    const auto temporaries = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out))
            if (e.path().filename().string().rfind(".quavrel-", 0) == 0) names.push_back(e.path().filename().string());
        return names;
    };
    BackgroundProgram run({QUAVREL_APP_BINARY, "/AUTOMATE", home.dir().file("first.mid"), home.dir().file("slow.mid")},
                          home.dir().file("log.txt"));
    ASSERT_TRUE(BackgroundProgram::WaitFor([&] {
        const auto names = temporaries();
        return names.size() == 1 && names[0].find("-slow.wav") != std::string::npos;
    })) << "the slow file never started";
    const auto sent = std::chrono::steady_clock::now();
    run.signal(GetParam());
    EXPECT_EQ(run.exitCode(std::chrono::seconds(20)), InterruptedExitCode) << ReadFileBytes(home.dir().file("log.txt"));
    std::printf("ended %.0f ms after the signal\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());

    EXPECT_EQ(ReadFileBytes(out + "/slow.wav"), "the earlier output");
    EXPECT_TRUE(temporaries().empty());
    std::string probe;
    EXPECT_EQ(RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                          out + "/first.wav"},
                         &probe),
              0);
    EXPECT_EQ(probe.substr(0, probe.find_first_of(",\n")), "pcm_s16le");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator()), 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramInterrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM"); });

// The window with its sound output started (SDL, which would take these signals for
// itself): SIGINT or SIGTERM closes it as a user's close does, the settings saved, and the
// program ends with the interrupt's status.
class WindowInterrupt : public ::testing::TestWithParam<int> {};

TEST_P(WindowInterrupt, ClosesTheWindowAndSavesTheSettings) {
    ProgramHome home;
    home.store({{"checkupdates", 0}, {"oggquality", 7}});
    BackgroundProgram run({QUAVREL_APP_BINARY}, home.dir().file("log.txt"));
    ASSERT_TRUE(BackgroundProgram::WaitFor([&] { return run.catches(GetParam()); })) << "no handler installed";
    run.signal(GetParam());
    EXPECT_EQ(run.exitCode(std::chrono::seconds(20)), InterruptedExitCode) << ReadFileBytes(home.dir().file("log.txt"));
    QSettings ini(QString::fromStdString(home.storeFile().string()), QSettings::IniFormat);
    EXPECT_TRUE(ini.contains("Settings/width")) << "the closing steps ran";
    EXPECT_EQ(ini.value("Settings/oggquality").toInt(), 7);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowInterrupt, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM"); });

}  // namespace
}  // namespace quavrel::test
