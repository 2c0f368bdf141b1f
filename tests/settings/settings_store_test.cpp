// The settings store against a private config folder per test (never the user's).
#include "settings/store/settings_store.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.path().string()));
    }
    std::filesystem::path StoreFile() const { return dir.path() / "Tarnwick" / "Quavrel.conf"; }
    // A store as an installer or a hand edit left it.
    void WriteStore(const std::string& settingsLines) const {
        std::filesystem::create_directories(StoreFile().parent_path());
        std::ofstream(StoreFile()) << "[Settings]\n" << settingsLines;
    }
    // The [Settings] lines of the store file, key to raw text.
    std::map<std::string, std::string> StoredLines() const {
        std::map<std::string, std::string> lines;
        std::ifstream in(StoreFile());
        for (std::string line; std::getline(in, line);)
            if (const auto eq = line.find('='); eq != std::string::npos) lines[line.substr(0, eq)] = line.substr(eq + 1);
        return lines;
    }
    TConfig Loaded() const {
        TConfig c;
        LoadConfig(c);
        return c;
    }
    TempDir dir;
};

TEST_F(SettingsStore, FirstStartGivesDefaultsAndTheExitStoresEveryValue) {
    const TConfig c = Loaded();
    TConfig expected;
    expected.path = ProgramFolder();
    expected.recent = expected.path;
    expected.output = GetMyMusicFolder();
    expected.soundfont = DefaultSoundFont();
    EXPECT_EQ(c, expected);
    EXPECT_EQ(c.path.back(), '/');

    SaveConfig(c);
    EXPECT_EQ(StoredLines().size(), 62u) << "one line per value";
    EXPECT_EQ(StoredLines()["tags"], "1");
    EXPECT_EQ(StoredLines()["jobs"], "0") << "one file per core";
    EXPECT_EQ(StoredLines()["askoverwrite"], "1");
    EXPECT_EQ(StoredLines()["samefolder"], "0");
    EXPECT_EQ(StoredLines()["col0"], "300");
    EXPECT_EQ(Loaded(), c);
}

TEST_F(SettingsStore, EveryValueRoundTrips) {
    TConfig c = Loaded();
    c.path = "/opt/quavrel/";
    c.output = "/home/ann/Musik, neu/\"Ausgabe\" @2";  // comma, quotes and @ survive
    c.recent = "/srv/mïdi ♫/";
    c.samefolder = c.keepfolder = c.openfolder = true;
    c.width = 1024;
    c.height = -1;
    for (int i = 0; i < 5; ++i) c.col[i] = 10 * i + 1;
    c.codec = 6;
    c.mp3srate = 7;
    c.mp3mode = 4;
    c.mp3bitrate = 14;
    c.mp3private = c.mp3original = c.mp3copyright = c.mp3crc = c.mp3vbr = true;
    c.wmacodec = 3;
    c.wmaformat = 41;
    c.oggsrate = 2;
    c.oggmode = 1;
    c.oggquality = 10;
    c.wavsrate = 8;
    c.wavmode = 2;
    c.wavbps = 5;
    c.amrbitrate = 8;
    c.amrsamplerate = 0;
    c.flacsamplerate = 1;
    c.flacmode = 2;
    c.flacbps = 77;  // reserved values survive unchanged
    c.flaccompression = 8;
    c.flacnonsubset = true;
    c.apesamplerate = 3;
    c.apemode = 1;
    c.apebps = -5;
    c.apecompression = 5;
    c.opusbitrate = 256;
    c.opusbitratemode = 2;
    c.opusmode = 2;
    c.m4abitrate = 64;
    c.m4asrate = 8;
    c.m4amode = 1;
    c.alsowrite = (1 << fmtMP3) | (1 << fmtOpus);
    c.recurse = true;
    c.askoverwrite = c.postprocessing = c.checkupdates = c.tags = false;
    c.ending = 1;
    c.maxtail = 45;
    c.loops = 3;
    c.loopfade = 4;
    c.localfonts = false;
    c.normalize = true;
    c.normalizelufs = -23;
    c.soundfont = "/usr/share/sounds/sf2/Fluid R3.sf2";
    SaveConfig(c);
    EXPECT_EQ(Loaded(), c);
}

// A store written before the Opus and M4A formats existed: their settings take the
// defaults, and the format indices stored before keep their meaning.
TEST_F(SettingsStore, StoreWithoutTheNewerKeysGivesTheirDefaults) {
    WriteStore("codec=6\nmp3bitrate=3\napecompression=4\n");
    const TConfig c = Loaded();
    const TConfig defaults;
    EXPECT_EQ(c.codec, fmtAPE);
    EXPECT_EQ(c.apecompression, 4);
    EXPECT_EQ(c.opusbitrate, 128);
    EXPECT_EQ(c.opusbitratemode, defaults.opusbitratemode);
    EXPECT_EQ(c.opusmode, defaults.opusmode);
    EXPECT_EQ(c.m4abitrate, 192);
    EXPECT_EQ(c.m4asrate, defaults.m4asrate);
    EXPECT_EQ(c.m4amode, defaults.m4amode);
    EXPECT_EQ(c.alsowrite, 0);
}

TEST_F(SettingsStore, OlderFileWithoutTheSoundKeysGetsTheirDefaults) {
    WriteStore("codec=3\npostprocessing=0\n");
    const TConfig c = Loaded();
    EXPECT_EQ(c.ending, 0);
    EXPECT_EQ(c.maxtail, 10);
    EXPECT_EQ(c.loops, 1);
    EXPECT_EQ(c.loopfade, 10);
    EXPECT_TRUE(c.localfonts);
    EXPECT_FALSE(c.normalize);
    EXPECT_EQ(c.normalizelufs, -16);
}

TEST_F(SettingsStore, StoredEmptyOutputStaysEmpty) {
    WriteStore("output=\n");
    EXPECT_EQ(Loaded().output, "");
}

TEST_F(SettingsStore, IndexesAreLoadedAsStored) {
    WriteStore("mp3bitrate=99\nwmacodec=20\namrbitrate=-4\n");
    const TConfig c = Loaded();
    EXPECT_EQ(c.mp3bitrate, 99);
    EXPECT_EQ(c.wmacodec, 20);
    EXPECT_EQ(c.amrbitrate, -4);
}

TEST_F(SettingsStore, NonZeroBooleanReadsTrueAndIsWrittenBackAsOne) {
    WriteStore("mp3vbr=7\nrecurse=-1\naskoverwrite=0\n");
    const TConfig c = Loaded();
    EXPECT_TRUE(c.mp3vbr);
    EXPECT_TRUE(c.recurse);
    EXPECT_FALSE(c.askoverwrite);
    SaveConfig(c);
    auto lines = StoredLines();
    EXPECT_EQ(lines["mp3vbr"], "1");
    EXPECT_EQ(lines["recurse"], "1");
    EXPECT_EQ(lines["askoverwrite"], "0");
}

class StoredPathKey : public SettingsStore, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoredPathKey, IsFoundWhateverItsLetterCaseAndKeptOnce) {
    WriteStore(std::string(GetParam()) + "=/opt/Quavrel Old/\n");
    EXPECT_EQ(StoredProgramPath(), "/opt/Quavrel Old/");
    const TConfig c = Loaded();
    EXPECT_EQ(c.path, "/opt/Quavrel Old/") << "a stored path is never refreshed";
    SaveConfig(c);
    int pathLines = 0;
    for (const auto& [key, value] : StoredLines())
        if (QString::fromStdString(key).compare("path", Qt::CaseInsensitive) == 0) ++pathLines;
    EXPECT_EQ(pathLines, 1);
    EXPECT_EQ(StoredProgramPath(), "/opt/Quavrel Old/");
    EXPECT_EQ(Loaded().path, "/opt/Quavrel Old/");
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredPathKey, ::testing::Values("Path", "path", "PATH", "pAtH"));

TEST_F(SettingsStore, NoStoredPathMeansNoProgramPath) { EXPECT_EQ(StoredProgramPath(), ""); }

TEST_F(SettingsStore, WrongTypedValueNamesTheValue) {
    struct Row {
        const char* lines;
        const char* error;
    };
    const Row rows[] = {
        {"width=wide\n", "Invalid data type for 'width'"},
        {"mp3vbr=yes\n", "Invalid data type for 'mp3vbr'"},
        {"col3=1.5\n", "Invalid data type for 'col3'"},
        {"codec=99999999999\n", "Invalid data type for 'codec'"},  // past 32 bits
        {"output=a, b\n", "Invalid data type for 'output'"},       // a list, not a text
        // Loading goes in the fixed order: width comes before codec.
        {"codec=x\nwidth=y\n", "Invalid data type for 'width'"},
    };
    for (const Row& row : rows) {
        TempDir own;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(own.path().string()));
        std::filesystem::create_directories(own.path() / "Tarnwick");
        std::ofstream(own.path() / "Tarnwick" / "Quavrel.conf") << "[Settings]\n" << row.lines;
        try {
            Loaded();
            ADD_FAILURE() << "no error for " << row.lines;
        } catch (const InvalidDataType& e) {
            EXPECT_STREQ(e.what(), row.error);
        }
    }
}

TEST_F(SettingsStore, LoadGoesOnPastWrongTypedValuesAndSaveLeavesThemAsStored) {
    WriteStore("width=wide\ncodec=3\nmp3vbr=yes\noggquality=7\njobs=2\n");
    TConfig c;
    std::vector<std::string> unloaded;
    try {
        LoadConfig(c);
        ADD_FAILURE() << "no error";
    } catch (const InvalidDataType& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'width'") << "the first one, as before";
        unloaded = e.names;
    }
    EXPECT_EQ(unloaded, (std::vector<std::string>{"width", "mp3vbr"}));
    EXPECT_EQ(c.width, -1);
    EXPECT_FALSE(c.mp3vbr);
    EXPECT_EQ(c.codec, 3) << "values after a bad one still load";
    EXPECT_EQ(c.oggquality, 7);
    EXPECT_EQ(c.jobs, 2);

    const TConfig asLoaded = c;
    c.mp3vbr = true;  // the user sets one of them: that one is written
    c.codec = 5;
    SaveConfig(c, UnloadedValues{asLoaded, unloaded});
    auto lines = StoredLines();
    EXPECT_EQ(lines["width"], "wide") << "not replaced by the default it fell back to";
    EXPECT_EQ(lines["mp3vbr"], "1");
    EXPECT_EQ(lines["codec"], "5");
    EXPECT_EQ(lines["oggquality"], "7");
    EXPECT_EQ(lines.size(), 62u) << "every other value written";
}

TEST_F(SettingsStore, MusicFolderComesFromTheUserDirs) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/root";
    std::ofstream(dir.path() / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Klänge\"\n";
    EXPECT_EQ(GetMyMusicFolder(), home + "/Klänge");
}

TEST(SoundFontDefault, PrefersTheProgramFolderThenTheSystemFont) {
    const std::string own = ProgramFolder() + "default.sf2";
    const std::string font = DefaultSoundFont();
    if (std::filesystem::exists(own)) {
        EXPECT_EQ(font, own);
    } else if (std::filesystem::exists("/usr/share/sounds/sf2/default-GM.sf2")) {
        EXPECT_EQ(font, "/usr/share/sounds/sf2/default-GM.sf2");
    } else {
        EXPECT_TRUE(font == own || std::filesystem::exists(font)) << font;
    }
}

}  // namespace
}  // namespace quavrel::test
