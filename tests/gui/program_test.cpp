// The installed program as a black box: its arguments, exit codes and what it leaves in
// the settings store, run as its own process on the offscreen platform.
#include <gtest/gtest.h>

#include <QSettings>
#include <cstdlib>
#include <filesystem>

#include "gui_test_support.h"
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

}  // namespace
}  // namespace quavrel::test
