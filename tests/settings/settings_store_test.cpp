// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "writers/option_ranges.h"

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
    EXPECT_EQ(StoredLines().size(), 84u) << "one line per value";
    EXPECT_EQ(StoredLines()["textencoding"], "0") << "automatic";
    EXPECT_EQ(StoredLines()["stems"], "0") << "off";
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
    c.interpolation = 1;
    c.ending = 1;
    c.maxtail = 45;
    c.loops = 3;
    c.loopfade = 4;
    c.localfonts = false;
    c.normalize = true;
    c.normalizelufs = -23;
    c.textencoding = 3;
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
    EXPECT_EQ(c.interpolation, TConfig{}.interpolation);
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

struct OutOfRangeCase {
    const char* name;
    const char* lines;      // the store's [Settings] lines
    const char* warning;    // "" when every value is in range
    int TConfig::*field;
    int loaded;             // the value the field gets
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRange : public SettingsStore, public ::testing::WithParamInterface<OutOfRangeCase> {};

// A number no list, slider or encoder has takes its default, with one warning naming the
// key, the value and the default; the store keeps it until it is saved over.
TEST_P(OutOfRange, ValueTakesItsDefaultWithOneWarning) {
    const OutOfRangeCase& c = GetParam();
    WriteStore(c.lines);
    TConfig cfg;
    std::vector<ReplacedValue> replaced;
    LoadConfig(cfg, &replaced, ReplaceOutOfRangeOptions);
    EXPECT_EQ(cfg.*c.field, c.loaded);
    if (std::string(c.warning).empty()) {
        EXPECT_TRUE(replaced.empty());
    } else {
        ASSERT_EQ(replaced.size(), 1u);
        EXPECT_EQ(DescribeReplacedValue(replaced.front()), c.warning);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutOfRange,
    ::testing::Values(
        OutOfRangeCase{"codec", "codec=99\n", "The stored setting codec=99 is out of range: the default 0 is used",
                       &TConfig::codec, 0},
        OutOfRangeCase{"wavmode", "wavmode=-1\n",
                       "The stored setting wavmode=-1 is out of range: the default 0 is used", &TConfig::wavmode, 0},
        OutOfRangeCase{"oggmode", "oggmode=7\n", "The stored setting oggmode=7 is out of range: the default 0 is used",
                       &TConfig::oggmode, 0},
        OutOfRangeCase{"flacmode", "flacmode=-1\n",
                       "The stored setting flacmode=-1 is out of range: the default 0 is used", &TConfig::flacmode, 0},
        OutOfRangeCase{"apemode", "apemode=-1\n",
                       "The stored setting apemode=-1 is out of range: the default 0 is used", &TConfig::apemode, 0},
        OutOfRangeCase{"m4amode", "m4amode=-1\n",
                       "The stored setting m4amode=-1 is out of range: the default 0 is used", &TConfig::m4amode, 0},
        OutOfRangeCase{"opusmode", "opusmode=7\n",
                       "The stored setting opusmode=7 is out of range: the default 0 is used", &TConfig::opusmode, 0},
        OutOfRangeCase{"mp3bitrate", "mp3bitrate=99\n",
                       "The stored setting mp3bitrate=99 is out of range: the default 5 is used", &TConfig::mp3bitrate,
                       5},
        OutOfRangeCase{"opusbitrate", "opusbitrate=300\n",
                       "The stored setting opusbitrate=300 is out of range: the default 128 is used",
                       &TConfig::opusbitrate, 128},
        OutOfRangeCase{"m4abitrate", "m4abitrate=400\n",
                       "The stored setting m4abitrate=400 is out of range: the default 192 is used",
                       &TConfig::m4abitrate, 192},
        OutOfRangeCase{"oggquality", "oggquality=11\n",
                       "The stored setting oggquality=11 is out of range: the default 5 is used", &TConfig::oggquality,
                       5},
        OutOfRangeCase{"jobs", "jobs=2147483647\n",
                       "The stored setting jobs=2147483647 is out of range: the default 0 is used", &TConfig::jobs, 0},
        OutOfRangeCase{"window_width", "width=2147483647\n",
                       "The stored setting width=2147483647 is out of range: the default -1 is used", &TConfig::width,
                       -1},
        // AMR-NB has eight bit rates, AMR-WB nine.
        OutOfRangeCase{"amr_nb_bitrate", "amrsamplerate=1\namrbitrate=8\n",
                       "The stored setting amrbitrate=8 is out of range: the default 0 is used", &TConfig::amrbitrate,
                       0},
        OutOfRangeCase{"amr_wb_bitrate", "amrsamplerate=0\namrbitrate=8\n", "", &TConfig::amrbitrate, 8},
        OutOfRangeCase{"quietest_target", "normalizelufs=-70\n", "", &TConfig::normalizelufs, -70},
        // Checked against the encoders found at run time, not here.
        OutOfRangeCase{"wma_codec", "wmacodec=20\n", "", &TConfig::wmacodec, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStore, OutOfRangeValuesAreListedAlsoWhenAWrongTypeIsReported) {
    WriteStore("codec=99\nwidth=wide\noggmode=7\n");
    TConfig cfg;
    std::vector<ReplacedValue> replaced;
    EXPECT_THROW(LoadConfig(cfg, &replaced, ReplaceOutOfRangeOptions), InvalidDataType);
    ASSERT_EQ(replaced.size(), 2u) << "filled before the throw";
    EXPECT_EQ(replaced[0].name, "codec");
    EXPECT_EQ(replaced[1].name, "oggmode");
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

// The error names the first value that does not parse; the warning the converter gives
// instead says what was found and which default is used (none checked: the default varies).
TEST_F(SettingsStore, WrongTypedValueNamesTheValue) {
    struct Row {
        const char* lines;
        const char* error;
        const char* warning;
    };
    const Row rows[] = {
        {"width=wide\n", "Invalid data type for 'width'",
         "The stored setting width=wide is not a whole number: the default -1 is used"},
        {"mp3vbr=yes\n", "Invalid data type for 'mp3vbr'",
         "The stored setting mp3vbr=yes is not a number (0 off, 1 on): the default 0 is used"},
        {"samefolder=true\n", "Invalid data type for 'samefolder'",
         "The stored setting samefolder=true is not a number (0 off, 1 on): the default 0 is used"},
        {"col3=1.5\n", "Invalid data type for 'col3'",
         "The stored setting col3=1.5 is not a whole number: the default 70 is used"},
        {"maxtail=1e308\n", "Invalid data type for 'maxtail'",
         "The stored setting maxtail=1e308 is not a whole number: the default 10 is used"},
        {"codec=99999999999\n", "Invalid data type for 'codec'",  // past 32 bits
         "The stored setting codec=99999999999 is not a whole number: the default 0 is used"},
        {"output=a, b\n", "Invalid data type for 'output'", nullptr},  // a list, not a text
        // Loading goes in the fixed order: width comes before codec.
        {"codec=x\nwidth=y\n", "Invalid data type for 'width'",
         "The stored setting width=y is not a whole number: the default -1 is used"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        TempDir own;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(own.path().string()));
        std::filesystem::create_directories(own.path() / "Tarnwick");
        std::ofstream(own.path() / "Tarnwick" / "Quavrel.conf") << "[Settings]\n" << row.lines;
        try {
            Loaded();
            ADD_FAILURE() << "no error for " << row.lines;
        } catch (const InvalidDataType& e) {
            EXPECT_STREQ(e.what(), row.error);
            ASSERT_FALSE(e.values.empty());
            if (row.warning) {
                EXPECT_EQ(DescribeUnparsedValue(e.values.front()), row.warning);
            }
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
    EXPECT_EQ(lines.size(), 84u) << "every other value written";
}

// A file that does not parse is not written over unseen: it is said at load, and the save
// keeps it byte for byte as Quavrel.conf.bad before it writes the settings.
TEST_F(SettingsStore, UnparsableFileIsKeptAsBadBeforeItIsWrittenOver) {
    std::filesystem::create_directories(StoreFile().parent_path());
    const std::string mangled = "[[[ ]]]\n[Settings]\ncodec=3\n";
    std::ofstream(StoreFile()) << mangled;
    const std::string text = UnreadableStoreText();
    EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find("Quavrel.conf.bad"), std::string::npos) << text;
    SaveConfig(Loaded());
    std::ifstream bad(StoreFile().string() + ".bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), mangled);
    EXPECT_EQ(UnreadableStoreText(), "") << "the new file parses";

    WriteStore("codec=3\n");
    EXPECT_EQ(UnreadableStoreText(), "");
}

TEST_F(SettingsStore, MusicFolderComesFromTheUserDirs) {
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/root";
    std::ofstream(dir.path() / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Klänge\"\n";
    EXPECT_EQ(GetMyMusicFolder(), home + "/Klänge");
}

TEST_F(SettingsStore, AnEmptySoundFontMeansTheDefaultOne) {
    WriteStore("soundfont=\n");
    EXPECT_EQ(Loaded().soundfont, DefaultSoundFont());
    WriteStore("soundfont=/fonts/mine.sf2\n");
    EXPECT_EQ(Loaded().soundfont, "/fonts/mine.sf2");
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
