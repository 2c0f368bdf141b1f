// SPDX-License-Identifier: GPL-3.0-or-later
// One window per user and display: a later start hands its files to the running window,
// and a window that runs beside another saves only the settings it changed.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <future>

#include "app/single_instance.h"
#include "gui_test_support.h"
#include "support/background_program.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

QString TestServerName() { return QStringLiteral("quavrel-test-%1").arg(QCoreApplication::applicationPid()); }

TEST(SingleInstance, ALaterStartHandsItsPathsToTheRunningWindow) {
    ScriptedDialogs dialogs;
    TempDir dir;
    WriteFakeMidi(dir.file("a.mid"));
    WriteFakeMidi(dir.file("b.kar"));
    MainWindowFixture f;
    SingleInstance running(TestServerName());
    ASSERT_TRUE(running.listen());
    QObject::connect(&running, &SingleInstance::pathsReceived, &f.window(), &Tmainform::HandedOver);
    QSignalSpy received(&running, &SingleInstance::pathsReceived);

    // The later start blocks while it hands over: it runs beside this event loop.
    const QStringList paths = {QString::fromStdString(dir.file("a.mid")), QString::fromStdString(dir.file("b.kar"))};
    auto later = std::async(std::launch::async, [&] { return SingleInstance(TestServerName()).handOver(paths); });
    ASSERT_TRUE(received.wait(10000));
    EXPECT_TRUE(later.get());
    ASSERT_EQ(f.rows().count(), 2);
    EXPECT_EQ(f.rows().item(0).path, paths[0]);
    EXPECT_EQ(f.rows().item(1).path, paths[1]);

    // Nobody listening: the start runs its own window.
    EXPECT_FALSE(SingleInstance(TestServerName() + "-none").handOver(paths, 500));
}

TEST(SingleInstance, RelativePathsAreMadeAbsoluteWhereTheyWereGiven) {
    const QStringList out = AbsolutePaths({QStringLiteral("song.mid"), QStringLiteral("/abs/x.mid")});
    EXPECT_EQ(out[0], QDir::current().absoluteFilePath("song.mid"));
    EXPECT_EQ(out[1], "/abs/x.mid");
}

// Window B runs beside window A: A saved a new output format meanwhile; B changed only its
// "recurse" box. B's exit writes "recurse" and leaves A's format as A saved it.
TEST(SingleInstance, ASecondWindowSavesOnlyWhatItChanged) {
    ScriptedDialogs dialogs;
    auto b = std::make_unique<MainWindowFixture>(nullptr, false, QUrl(), QStringList{"codec=0", "recurse=0"},
                                                 [](Tmainform::Options& o) { o.saveChangedOnly = true; });
    {
        QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
        store.setValue(QStringLiteral("Settings/codec"), 5);  // window A's save
        store.sync();
    }
    b->window().config().recurse = true;
    b->window().close();
    b.reset();
    QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
    EXPECT_EQ(store.value(QStringLiteral("Settings/codec")).toInt(), 5);
    EXPECT_EQ(store.value(QStringLiteral("Settings/recurse")).toInt(), 1);
}

// The real program: while one window runs, a second start with a file hands it over and
// ends at once with 0 (without the hand-over it would open its own window and run on).
TEST(SingleInstance, SecondProgramStartEndsAfterHandingOver) {
    TempDir home;
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", home.path().c_str());
    WriteFakeMidi(home.file("a.mid"));
    {
        BackgroundProgram first({QUAVREL_APP_BINARY}, home.file("first.log"));
        const QString name = SingleInstance::ServerName();
        ASSERT_TRUE(BackgroundProgram::WaitFor([&] {
            QLocalSocket probe;
            probe.connectToServer(name);
            return probe.waitForConnected(200);
        })) << ReadFileBytes(home.file("first.log"));
        EXPECT_EQ(RunProgram({"timeout", "60", QUAVREL_APP_BINARY, home.file("a.mid")}), 0);
    }
    qputenv("XDG_CONFIG_HOME", previous);
}

}  // namespace
}  // namespace quavrel::test
