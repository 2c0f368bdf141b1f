// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools menu's companions: found as installed desktop applications (their entries in the
// XDG data folders, else the program on PATH) and started through their entry; a missing one
// gets an honest message and a way to install it.
#include <gtest/gtest.h>

#include <QUrl>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "app/tools/companions.h"
#include "app/tools/desktop_entry.h"
#include "app/tools/launch_companion.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const Companion Fake{"Fake Editor (Fake)", "Fake", "org.example.Fake.desktop;fake.desktop", "fake-companion;fake2",
                     "org.example.Fake", "https://fake.example/"};

struct Host : CompanionHost {
    bool ask(const QString& text) override {
        questions << text;
        return answer;
    }
    bool openUrl(const QUrl& url) override {
        opened << url;
        return openSucceeds;
    }
    bool answer = true;
    bool openSucceeds = true;
    QStringList questions;
    QList<QUrl> opened;
};

// A private desktop: a user data folder, two system data folders and a PATH of our own.
class CompanionTest : public ::testing::Test {
protected:
    // A program that writes its argument count and arguments beside itself (shell built-ins
    // only: the PATH holds no tools).
    std::string makeProgram(const std::string& relative) {
        const std::string path = dir_.file(relative);
        fs::create_directories(fs::path(path).parent_path());
        WriteFileBytes(path, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"${0%/*}/ran.part\"\n"
                             "printf '' > \"${0%/*}/ran.done\"\n");
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    void writeEntry(const std::string& relative, const std::string& body) {
        fs::create_directories(fs::path(dir_.file(relative)).parent_path());
        WriteFileBytes(dir_.file(relative), "[Desktop Entry]\n" + body);
    }
    // What the program in `folder` wrote, once it has run (empty when it never did).
    std::string waitForRun(const std::string& folder) {
        for (int i = 0; i < 1000 && !fs::exists(dir_.file(folder + "/ran.done")); ++i) std::this_thread::sleep_for(10ms);
        return ReadFileBytes(dir_.file(folder + "/ran.part"));
    }

    TempDir dir_;
    ScopedEnv home_{"XDG_DATA_HOME", dir_.file("home-data")};
    ScopedEnv system_{"XDG_DATA_DIRS", dir_.file("sys1") + ":" + dir_.file("sys2")};
    ScopedEnv path_{"PATH", dir_.file("bin")};
};

TEST_F(CompanionTest, StartsThroughItsDesktopEntryWithTheEntrysArguments) {
    const std::string program = makeProgram("opt/Fake App/fake");
    writeEntry("sys2/applications/fake.desktop",
               "Type=Application\nName=Fake\nIcon=fake-icon\nExec=\"" + program + "\" --new %i %U\n");
    Host host;
    EXPECT_EQ(LaunchCompanion(Fake, host), LaunchResult::Started);
    EXPECT_EQ(waitForRun("opt/Fake App"), "3\n--new\n--icon\nfake-icon\n");
    EXPECT_TRUE(host.questions.isEmpty());
}

TEST_F(CompanionTest, WhichEntryCounts) {
    const std::string program = makeProgram("opt/fake");
    const std::string exec = "Exec=" + program + "\n";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> entries;  // file, body after the group line
        bool installed;
    };
    const Case cases[] = {
        {"the user's entry", {{"home-data/applications/fake.desktop", "Type=Application\n" + exec}}, true},
        {"a system entry", {{"sys1/applications/org.example.Fake.desktop", "Type=Application\n" + exec}}, true},
        {"a hidden user entry hides the system's",
         {{"home-data/applications/fake.desktop", "Type=Application\nHidden=true\n" + exec},
          {"sys1/applications/fake.desktop", "Type=Application\n" + exec}},
         false},
        {"TryExec that is not installed", {{"sys1/applications/fake.desktop", "Type=Application\nTryExec=nowhere\n" + exec}}, false},
        {"Exec of a program that is gone", {{"sys1/applications/fake.desktop", "Type=Application\nExec=/no/such/fake\n"}}, false},
        {"not an application", {{"sys1/applications/fake.desktop", "Type=Link\n" + exec}}, false},
        {"another program's entry", {{"sys1/applications/other.desktop", "Type=Application\n" + exec}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"home-data", "sys1", "sys2"}) fs::remove_all(dir_.file(folder));
        for (const auto& [file, body] : c.entries) writeEntry(file, body);
        EXPECT_EQ(!CompanionCommand(Fake).isEmpty(), c.installed);
    }
}

TEST_F(CompanionTest, WithoutAnEntryTheProgramOnThePathStartsWithNoArguments) {
    makeProgram("bin/fake2");
    writeEntry("sys1/applications/fake.desktop", "Type=Application\nExec=/no/such/fake\n");
    Host host;
    EXPECT_EQ(LaunchCompanion(Fake, host), LaunchResult::Started);
    EXPECT_EQ(waitForRun("bin"), "0\n");
}

TEST_F(CompanionTest, AMissingCompanionIsSaidSoAndOffersAWayToInstallIt) {
    const std::string handler = makeProgram("opt/software-centre");
    struct Case {
        const char* name;
        bool softwareCentre;  // an application that opens appstream:// links is installed
        bool answer;
        bool openSucceeds;
        QString question;
        QList<QUrl> opened;
    };
    const QUrl link(QStringLiteral("appstream://org.example.Fake"));
    const QUrl home(QStringLiteral("https://fake.example/"));
    const Case cases[] = {
        {"software centre", true, true, true, "Fake is not installed.\r\nShow it in the software centre?", {link}},
        {"software centre that fails", true, true, false, "Fake is not installed.\r\nShow it in the software centre?",
         {link, home}},
        {"no software centre", false, true, true, "Fake is not installed.\r\nOpen its home page?", {home}},
        {"declined", true, false, true, "Fake is not installed.\r\nShow it in the software centre?", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_.file("sys2"));
        if (c.softwareCentre) {
            writeEntry("sys2/applications/centre.desktop",
                       "Type=Application\nExec=" + handler + " %U\nMimeType=x-scheme-handler/appstream;\n");
        }
        Host host;
        host.answer = c.answer;
        host.openSucceeds = c.openSucceeds;
        EXPECT_EQ(LaunchCompanion(Fake, host), LaunchResult::NotInstalled);
        EXPECT_EQ(host.questions, QStringList{c.question});
        EXPECT_EQ(host.opened, c.opened);
    }
    EXPECT_FALSE(fs::exists(dir_.file("opt/ran.done"))) << "the software centre is only opened through the desktop";
}

struct ExecCase {
    const char* exec;
    QStringList argv;  // empty: malformed
};

class ExecLine : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecLine, GivesTheProgramsArguments) {
    DesktopEntry entry;
    entry.file = QStringLiteral("/apps/x.desktop");
    entry.name = QStringLiteral("X Editor");
    entry.icon = QStringLiteral("x-icon");
    entry.exec = QString::fromUtf8(GetParam().exec);
    EXPECT_EQ(ExecArguments(entry), GetParam().argv) << GetParam().exec;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecLine,
    ::testing::Values(ExecCase{"x", {"x"}}, ExecCase{"x %U", {"x"}}, ExecCase{"x %f --new", {"x", "--new"}},
                      ExecCase{"\"/opt/X App/x\" -a", {"/opt/X App/x", "-a"}},
                      ExecCase{"x \"say \\\"hi\\\" \\\\ \\$HOME\"", {"x", "say \"hi\" \\ $HOME"}},
                      ExecCase{"x %i --title=%c", {"x", "--icon", "x-icon", "--title=X Editor"}},
                      ExecCase{"x %k", {"x", "/apps/x.desktop"}}, ExecCase{"x 100%%", {"x", "100%"}},
                      ExecCase{"x   -a\t-b ", {"x", "-a", "-b"}}, ExecCase{"x \"open", {}}, ExecCase{"x %z", {}},
                      ExecCase{"", {}}));

TEST_F(CompanionTest, EntryValuesAreUnescapedAndOtherGroupsIgnored) {
    writeEntry("e.desktop", "Name=A\\sB\nName[de]=Nicht\nExec=x\\sy\n\n[Desktop Action new]\nExec=other\n");
    const auto entry = ReadDesktopEntry(QString::fromStdString(dir_.file("e.desktop")));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "A B");
    EXPECT_EQ(ExecArguments(*entry), (QStringList{"x", "y"}));
    WriteFileBytes(dir_.file("none.desktop"), "[Other]\nExec=x\n");
    EXPECT_FALSE(ReadDesktopEntry(QString::fromStdString(dir_.file("none.desktop"))));
}

TEST(Companions, OtherProjectsProgramsFoundTheDesktopsWay) {
    std::set<std::string> captions;
    for (const Companion& c : Companions) {
        SCOPED_TRACE(c.caption);
        captions.insert(c.caption);
        EXPECT_TRUE(QString::fromLatin1(c.caption).contains(QString::fromLatin1(c.name)));
        for (const QString& id : QString::fromLatin1(c.desktopIds).split(u';'))
            EXPECT_TRUE(id.endsWith(QLatin1String(".desktop")) && !id.contains(u'/')) << id.toStdString();
        for (const QString& program : QString::fromLatin1(c.programs).split(u';'))
            EXPECT_TRUE(!program.isEmpty() && !program.contains(u'/')) << program.toStdString();
        EXPECT_FALSE(QString::fromLatin1(c.componentId).isEmpty());
        EXPECT_EQ(QUrl(QString::fromLatin1(c.homePage)).scheme(), "https");
    }
    EXPECT_EQ(captions.size(), Companions.size());
}

}  // namespace
}  // namespace quavrel::test
