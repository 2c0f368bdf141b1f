// SPDX-License-Identifier: GPL-3.0-or-later
// The first run in a new home: no settings, no Music folder yet. The converter makes the
// default output folder (and says so) but never a folder the user named.
#include <gtest/gtest.h>

#include <fstream>

#include "cli/exit_codes.h"
#include "convert_fixture.h"
#include "support/scoped_env.h"

namespace quavrel::cli {
namespace {

class FirstRun : public ConvertEndToEnd {
protected:
    void SetUp() override {
        ConvertEndToEnd::SetUp();
        fs::create_directory(home());
    }
    std::string home() const { return dir.file("home"); }
    // quavrel-convert with `args` only, in the new home; stdout and stderr into `output`.
    int runInHome(std::vector<std::string> args, std::string* output) {
        test::ScopedEnv homeVar("HOME", home());
        test::ScopedEnv configVar("XDG_CONFIG_HOME", home() + "/.config");
        args.insert(args.begin(), QUAVREL_CONVERT_BIN);
        return test::RunProgram(args, output, true);
    }
};

TEST_F(FirstRun, ConvertsWithNoOptionsIntoANewMusicFolder) {
    std::string output;
    ASSERT_EQ(runInHome({dir.file("in/one.mid")}, &output), ExitOk) << output;
    EXPECT_NE(output.find("created the output folder " + home() + "/Music"), std::string::npos) << output;
    // The defaults: MP3 into ~/Music, rendered with the system's General MIDI SoundFont.
    EXPECT_EQ(Probe(home() + "/Music/one.mp3").substr(0, 11), "mp3,44100,2");
    ASSERT_EQ(runInHome({dir.file("in/two.kar"), "--overwrite"}, &output), ExitOk) << output;
    EXPECT_EQ(output.find("created"), std::string::npos) << "made once: " << output;
}

TEST_F(FirstRun, TheMusicFolderOfTheUserDirsIsMade) {
    fs::create_directories(home() + "/.config");
    std::ofstream(home() + "/.config/user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Klänge\"\n";
    std::string output;
    ASSERT_EQ(runInHome({"--soundfont", dir.file("font.sf2"), "-f", "flac", dir.file("in/one.mid")}, &output), ExitOk)
        << output;
    EXPECT_EQ(Probe(home() + "/Klänge/one.flac").substr(0, 5), "flac,");
    EXPECT_FALSE(fs::exists(home() + "/Music"));
}

TEST_F(FirstRun, AStoredFolderThatIsGoneIsNotMade) {
    fs::create_directories(home() + "/.config/Tarnwick");
    std::ofstream(home() + "/.config/Tarnwick/Quavrel.conf") << "[Settings]\noutput=" << dir.file("usb/Music") << "\n";
    std::string output;
    EXPECT_EQ(runInHome({"--soundfont", dir.file("font.sf2"), dir.file("in/one.mid")}, &output), ExitUsage);
    EXPECT_NE(output.find("Output folder does not exists! Please select another folder."), std::string::npos);
    EXPECT_NE(output.find(dir.file("usb/Music") + ": No such file or directory"), std::string::npos) << output;
    EXPECT_NE(output.find("-o DIR"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(dir.file("usb")));
}

TEST_F(FirstRun, NothingIsMadeWhenTheSoundFontIsWrongToo) {
    std::string output;
    EXPECT_EQ(runInHome({"--soundfont", dir.file("nope.sf2"), dir.file("in/one.mid")}, &output), ExitUsage);
    EXPECT_NE(output.find(dir.file("nope.sf2") + ": No such file or directory"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(home() + "/Music"));
}

}  // namespace
}  // namespace quavrel::cli
