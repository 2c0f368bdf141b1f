// LaunchCompanion: a companion found through its stored folder or on PATH starts with one
// empty argument; a missing one sends the user to its page.
#include <gtest/gtest.h>

#include <QSettings>
#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "app/tools/companions.h"
#include "app/tools/launch_companion.h"
#include "app/update/maker_site.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

using namespace std::chrono_literals;

// Settings of a direct run go to the build folder, never to the user's own.
const bool PrivateConfigHome = [] { return setenv("XDG_CONFIG_HOME", QUAVREL_BINARY_DIR "/test-xdg-config", 0) == 0; }();

constexpr const char* Key = "Software\\QuavrelTest\\FakeCompanion\\Settings";
constexpr const char* Program = "fake-companion";

struct Host : CompanionHost {
    void showMessage(const QString& text) override { messages << text; }
    void openPage(const QUrl& page) override { pages << page; }
    QStringList messages;
    QList<QUrl> pages;
};

class LaunchCompanionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with nothing stored and a PATH without the fake program.
        QSettings(QStringLiteral("QuavrelTest"), QStringLiteral("FakeCompanion")).clear();
        if (const char* path = std::getenv("PATH")) oldPath_ = path;
    }
    void TearDown() override {
        QSettings(QStringLiteral("QuavrelTest"), QStringLiteral("FakeCompanion")).clear();
        setenv("PATH", oldPath_.c_str(), 1);
    }

    // A companion that writes its argument count and arguments beside itself.
    std::string makeProgram(const std::string& folder, bool executable = true) {
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + Program;
        WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/ran.part\"\n"
                             "mv \"$(dirname \"$0\")/ran.part\" \"$(dirname \"$0\")/ran.txt\"\n");
        std::filesystem::permissions(path, executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
        return path;
    }
    static void storeFolder(const QString& valueName, const std::string& folder) {
        QSettings store(QStringLiteral("QuavrelTest"), QStringLiteral("FakeCompanion"));
        store.setValue(QStringLiteral("Settings/") + valueName, QString::fromStdString(folder));
        store.sync();
    }
    // What the companion wrote, once it has run (empty when it never did).
    static std::string WaitForRun(const std::string& folder) {
        const std::string ran = folder + "/ran.txt";
        for (int i = 0; i < 1000 && !std::filesystem::exists(ran); ++i) std::this_thread::sleep_for(10ms);
        return ReadFileBytes(ran);
    }
    LaunchResult launch(Host& host) {
        return LaunchCompanion(QString::fromLatin1(Key), QString::fromLatin1(Program), QString(), page_, host);
    }

    TempDir dir_;
    std::string oldPath_;
    const QUrl page_ = MakerPage(QStringLiteral("/tools/fake/"));
};

TEST_F(LaunchCompanionTest, StartsFromTheStoredFolderWithOneEmptyArgument) {
    const std::string folder = dir_.file("Fake Companion");  // a blank in the folder name
    makeProgram(folder);
    storeFolder(QStringLiteral("Path"), folder);  // any letter case, as an installer may write it
    EXPECT_EQ(CompanionFolder(QString::fromLatin1(Key)), QString::fromStdString(folder));

    Host host;
    EXPECT_EQ(launch(host), LaunchResult::Started);
    EXPECT_EQ(WaitForRun(folder), "1\n\n") << "one argument, and it is empty";
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_TRUE(host.pages.isEmpty());
}

TEST_F(LaunchCompanionTest, FallsBackToThePath) {
    const std::string folder = dir_.file("bin");
    makeProgram(folder);
    setenv("PATH", (folder + ":" + oldPath_).c_str(), 1);
    storeFolder(QStringLiteral("path"), dir_.file("uninstalled"));  // a stale folder is passed over

    Host host;
    EXPECT_EQ(launch(host), LaunchResult::Started);
    EXPECT_EQ(WaitForRun(folder), "1\n\n");
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(LaunchCompanionTest, MissingCompanionSendsTheUserToItsPage) {
    const std::string notExecutable = dir_.file("plain");
    makeProgram(notExecutable, false);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"nothing stored, not on PATH", [] {}},
        {"stored folder without the program", [&] { storeFolder(QStringLiteral("path"), dir_.file("empty")); }},
        {"stored program not executable", [&] { storeFolder(QStringLiteral("path"), notExecutable); }},
        {"empty stored folder", [] { storeFolder(QStringLiteral("path"), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(QStringLiteral("QuavrelTest"), QStringLiteral("FakeCompanion")).clear();
        c.arrange();
        Host host;
        EXPECT_EQ(launch(host), LaunchResult::NotInstalled);
        EXPECT_EQ(host.messages, QStringList{QStringLiteral("Component not installed.\r\nPlease download and install it from our site.")});
        EXPECT_EQ(host.pages, QList<QUrl>{page_});
    }
    EXPECT_FALSE(std::filesystem::exists(notExecutable + "/ran.txt"));
}

TEST_F(LaunchCompanionTest, OnlyABareProgramNameIsLookedFor) {
    const std::string folder = dir_.file("Fake Companion");
    makeProgram(folder);
    Host host;
    EXPECT_EQ(LaunchCompanion(QString::fromLatin1(Key), QString::fromStdString(folder + "/" + Program), QString(), page_, host),
              LaunchResult::NotInstalled);
    EXPECT_TRUE(FindCompanion(QStringLiteral("not a key"), QStringLiteral("sh")).endsWith(QLatin1String("/sh")))
        << "a key that is not of the Software\\<maker>\\<product>\\<group> form is simply not read";
}

TEST(Companions, SixEntriesWithKeysProgramsAndPagesOnTheMakersSite) {
    std::set<std::string> captions, programs;
    for (const Companion& c : Companions) {
        captions.insert(c.caption);
        programs.insert(c.program);
        EXPECT_TRUE(QString::fromLatin1(c.settingsKey).startsWith(QLatin1String("Software\\Tarnwick\\")));
        EXPECT_TRUE(QString::fromLatin1(c.settingsKey).endsWith(QLatin1String("\\Settings")));
        EXPECT_EQ(CompanionPage(c).host(), MakerSiteHost());
        EXPECT_FALSE(QString::fromLatin1(c.program).contains(u'/'));
    }
    EXPECT_EQ(captions.size(), 6u);
    EXPECT_EQ(programs.size(), 6u);
}

}  // namespace
}  // namespace quavrel::test
