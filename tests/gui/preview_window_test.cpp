// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preview strip, Tools menu and update check: what the controls show,
// which row plays, timer ticks that never seek, Stop, files that do not open, a machine
// without sound, companions started or sent to their page, and the start-up check.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/file_list_view.h"
#include "app/preview/play_time.h"
#include "app/preview/preview_player.h"
#include "app/tools/companions.h"
#include "app/update/maker_site.h"
#include "app/update/update_check.h"
#include "engine/midi_reader.h"
#include "gui_test_support.h"
#include "local_http_server.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

TEST(PlayTimeText, MinutesAndSecondsOfElapsedAndTotal) {
    const struct {
        int elapsed, total;
        const char* text;
    } cases[] = {
        {0, 0, "00:00/00:00"},      {0, 125, "00:00/02:05"},      {61, 125, "01:01/02:05"},
        {125, 125, "02:05/02:05"},  {0, 6000, "00:00/100:00"},    {5999, 6000, "99:59/100:00"},
        {6001, 36000, "100:01/600:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayTimeText(c.elapsed, c.total), QString::fromLatin1(c.text)) << c.text;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// A window with the test SoundFont and three listed files: 3 s, 5 s and 200 s long.
class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSoundFont(font_);
        for (const auto& [name, seconds] : {std::pair{"three.mid", 3}, {"five.mid", 5}, {"long.mid", 200}}) {
            WriteMidiFile(dir_.file(name), seconds);
            files_.append(QString::fromStdString(dir_.file(name)));
        }
    }
    void open() {
        const std::string font = font_;
        window_.emplace([font](TConfig& cfg) { cfg.soundfont = font; }, /*realProbe=*/true);
        for (const QString& f : files_) ASSERT_TRUE(w().addfile(f));
    }
    Tmainform& w() { return window_->window(); }
    TPreviewPlayer& preview() { return *w().previewPlayer(); }
    void select(std::initializer_list<int> rows) {
        auto* selection = w().list()->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(w().listModel()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::pair<int, int> position() {
        int percent = -1, seconds = -1;
        preview().reader()->GetPlayPosition(percent, seconds);
        return {percent, seconds};
    }

    ScriptedDialogs dialogs_;
    TempDir dir_;
    std::string font_ = dir_.file("sine.sf2");
    QStringList files_;
    std::optional<MainWindowFixture> window_;
};

TEST_F(PreviewWindow, StripSitsBetweenListAndFormatBoxAndStartsIdle) {
    open();
    EXPECT_EQ(w().previewRow()->indexOf(&preview()), 0);
    EXPECT_EQ(preview().playButton()->objectName(), "PlayBtn");
    EXPECT_EQ(preview().playButton()->toolTip(), "Play");
    EXPECT_EQ(preview().stopButton()->objectName(), "StopBtn");
    EXPECT_EQ(preview().stopButton()->toolTip(), "Stop playback");
    EXPECT_EQ(preview().positionBar()->objectName(), "PosBar");
    EXPECT_EQ(preview().positionBar()->toolTip(), "Playback position");
    EXPECT_EQ(preview().positionBar()->minimum(), 0);
    EXPECT_EQ(preview().positionBar()->maximum(), 100);
    EXPECT_EQ(preview().timeText()->objectName(), "timeLabel");
    EXPECT_EQ(preview().timeText()->text(), "00:00/00:00");
    EXPECT_EQ(preview().timer()->interval(), 500);
    EXPECT_FALSE(preview().timer()->isActive());
    EXPECT_EQ(preview().reader(), nullptr);
    EXPECT_TRUE(dialogs_.messages.empty()) << "the dummy sound device opened at start-up";
}

// The strongest difference in grey between the picture's opaque pixels and `background`.
int StrongestContrast(const QIcon& icon, QIcon::Mode mode, const QColor& background) {
    const QImage picture = icon.pixmap(QSize(16, 16), mode).toImage().convertToFormat(QImage::Format_ARGB32);
    int strongest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) >= 192) strongest = std::max(strongest, std::abs(qGray(p) - qGray(background.rgb())));
        }
    return strongest;
}

TEST_F(PreviewWindow, PlayAndStopShowPicturesThatDoNotLookDisabled) {
    open();
    for (QToolButton* button : {preview().playButton(), preview().stopButton()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_TRUE(button->isEnabled());
        const QColor background = button->palette().color(QPalette::Window);
        const int normal = StrongestContrast(button->icon(), QIcon::Normal, background);
        EXPECT_GE(normal, 140) << "a pale picture";
        EXPECT_GE(normal, StrongestContrast(button->icon(), QIcon::Disabled, background) + 40)
            << "indistinguishable from its disabled look";
    }
}

// With a dark theme the glyphs take the theme's text colour: Stop and Pause stay readable.
TEST_F(PreviewWindow, StopAndPauseReadOnADarkTheme) {
    open();
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    for (QToolButton* button : {preview().stopButton(), preview().pauseButton()}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GE(StrongestContrast(button->icon(), QIcon::Normal, dark.color(QPalette::Window)), 140);
        // At twice the scale the picture is drawn for that scale, not blown up.
        const QPixmap sharp = button->icon().pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(sharp.size(), QSize(32, 32));
    }
    QApplication::setPalette(before);
}

TEST_F(PreviewWindow, PlayWithoutASelectionAsksForOne) {
    open();
    QTest::mouseClick(preview().playButton(), Qt::LeftButton);
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].caption, "Warning");
    EXPECT_EQ(dialogs_.messages[0].text, "Please select file to playback");
    EXPECT_EQ(dialogs_.messages[0].icon, MsgIcon::None);
    EXPECT_EQ(preview().reader(), nullptr);
    EXPECT_FALSE(preview().timer()->isActive());
}

TEST_F(PreviewWindow, PlaysTheFirstSelectedRowInListOrder) {
    open();
    select({2, 1});
    preview().PlayBtnClick();
    ASSERT_NE(preview().reader(), nullptr);
    EXPECT_EQ(preview().timeText()->text(), "00:00/00:05");
    EXPECT_TRUE(preview().reader()->Playing());
    EXPECT_TRUE(preview().timer()->isActive());
    EXPECT_EQ(preview().positionBar()->value(), 0);

    // Play again: the old reader goes, the row selected now plays from its start.
    select({0});
    preview().PlayBtnClick();
    EXPECT_EQ(preview().timeText()->text(), "00:00/00:03");
    EXPECT_TRUE(preview().reader()->Playing());
    EXPECT_EQ(position(), std::make_pair(0, 0));
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(PreviewWindow, TimerTicksFollowTheStreamAndNeverSeek) {
    open();
    select({2});  // 200 s
    preview().PlayBtnClick();
    preview().positionBar()->setValue(10);  // the user's move: 20 s
    ASSERT_GE(position().second, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return position().second >= 21; }, 10000)) << "plays on after the seek";
    preview().reader()->Stop();  // hold the stream still between two whole percents
    const auto [percent, seconds] = position();
    ASSERT_EQ(percent, 10);

    preview().PlayTimerTimer();
    EXPECT_EQ(preview().positionBar()->value(), 10);
    EXPECT_EQ(preview().timeText()->text(), PlayTimeText(seconds, 200));
    EXPECT_EQ(position().second, seconds) << "a tick that moved the slider must not seek back to 20 s";

    // The next tick after a move to 50 shows the middle of the file.
    preview().positionBar()->setValue(50);
    preview().PlayTimerTimer();
    EXPECT_EQ(preview().positionBar()->value(), 50);
    EXPECT_EQ(preview().timeText()->text(), "01:40/03:20");
}

TEST_F(PreviewWindow, StopSilencesAndRewindsSliderAndLabel) {
    open();
    select({2});
    preview().PlayBtnClick();
    preview().positionBar()->setValue(50);
    preview().PlayTimerTimer();
    const QString label = preview().timeText()->text();
    QTest::mouseClick(preview().stopButton(), Qt::LeftButton);
    EXPECT_FALSE(preview().reader()->Playing());
    EXPECT_FALSE(preview().timer()->isActive());
    EXPECT_EQ(preview().positionBar()->value(), 0);
    EXPECT_EQ(position(), std::make_pair(0, 0)) << "the slider's move to 0 seeked the stopped stream";
    EXPECT_NE(label, "00:00/03:20");
    EXPECT_EQ(preview().timeText()->text(), "00:00/03:20") << "the label goes back to the start too";
    EXPECT_FALSE(preview().playButton()->isChecked());
}

// Pause keeps the place and Space resumes from it; Play looks pressed while playing.
TEST_F(PreviewWindow, PauseAndResumeKeepThePlace) {
    open();
    select({2});
    preview().PlayBtnClick();
    EXPECT_TRUE(preview().playButton()->isChecked());
    preview().positionBar()->setValue(40);
    preview().PauseClick();
    EXPECT_TRUE(preview().paused());
    EXPECT_FALSE(preview().reader()->Playing());
    EXPECT_TRUE(preview().pauseButton()->isChecked());
    EXPECT_FALSE(preview().playButton()->isChecked());
    EXPECT_EQ(position().first, 40);
    w().list()->setFocus();
    QTest::keyClick(w().list(), Qt::Key_Space);  // Space in the list resumes a loaded preview
    EXPECT_FALSE(preview().paused());
    EXPECT_TRUE(preview().reader()->Playing());
    EXPECT_GE(position().first, 40);
    EXPECT_TRUE(w().listModel()->isChecked(2)) << "Space went to the preview, not to the row's box";

    // Clearing the list leaves nothing to play and the strip as at the start.
    w().Clear();
    EXPECT_EQ(preview().reader(), nullptr);
    EXPECT_EQ(preview().timeText()->text(), "00:00/00:00");
    EXPECT_EQ(preview().positionBar()->value(), 0);
}

// A click on the slider's track jumps to the point clicked, not a page towards it.
TEST_F(PreviewWindow, ClickOnTheTrackSeeksThere) {
    open();
    w().show();
    select({2});
    preview().PlayBtnClick();
    QSlider* bar = preview().positionBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
    EXPECT_NEAR(bar->value(), 75, 6);
    EXPECT_NEAR(position().first, bar->value(), 1);
}

TEST_F(PreviewWindow, AFileThatNoLongerOpensChangesNothing) {
    open();
    select({1});
    preview().PlayBtnClick();
    preview().positionBar()->setValue(40);
    preview().PlayTimerTimer();
    const QString label = preview().timeText()->text();
    WriteFileBytes(dir_.file("three.mid"), "not a MIDI file any more");
    select({0});
    preview().PlayBtnClick();
    ASSERT_NE(preview().reader(), nullptr);
    EXPECT_FALSE(preview().reader()->Opened());
    EXPECT_EQ(preview().timeText()->text(), label);
    EXPECT_EQ(preview().positionBar()->value(), 40);
    EXPECT_FALSE(preview().timer()->isActive());
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(PreviewWindow, ClosingWhilePlayingSilencesBeforeTheEngineStops) {
    open();
    select({2});
    preview().PlayBtnClick();
    ASSERT_TRUE(preview().reader()->Playing());
    EXPECT_TRUE(w().close());
    EXPECT_EQ(preview().reader(), nullptr);
    EXPECT_FALSE(preview().timer()->isActive());
}

// Without a sound card the window starts without a box (converting needs none); the
// preview strip says why it cannot play, and Play says it again in the status bar.
TEST_F(PreviewWindow, WithoutSoundTheWindowSaysSoWithoutABoxAndGoesOn) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    open();
    EXPECT_TRUE(dialogs_.messages.empty()) << dialogs_.texts().join(" | ").toStdString();
    ASSERT_FALSE(preview().unavailable().isEmpty());
    EXPECT_TRUE(preview().unavailable().contains("Error initializing audio! (Error code: 3)"))
        << preview().unavailable().toStdString();
    EXPECT_TRUE(preview().unavailable().contains("no-such-driver")) << "the sound library's own reason";
    EXPECT_TRUE(preview().unavailableText()->isVisibleTo(&w()));
    EXPECT_EQ(preview().unavailableText()->toolTip(), preview().unavailable());

    select({0});
    preview().PlayBtnClick();
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(w().statusBar()->currentMessage(), preview().unavailable());
    EXPECT_FALSE(preview().timer()->isActive());
    EXPECT_EQ(w().listModel()->count(), 3) << "the list works as ever";
}

QAction* MenuEntry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

TEST(ToolsMenu, SixCompanionsBetweenActionAndHelp) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    QStringList menus;
    for (QAction* a : f.window().menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Action", "&Tools", "&Help"}));
    QStringList entries;
    for (QAction* a : f.window().toolsMenu()->actions()) entries << a->text();
    QStringList expected;
    for (const Companion& c : Companions) expected << QString::fromLatin1(c.caption);
    EXPECT_EQ(entries, expected);

    QMenu* help = f.window().menuBar()->actions().last()->menu();
    QStringList helpEntries;
    for (QAction* a : help->actions()) helpEntries << (a->isSeparator() ? "|" : a->text());
    EXPECT_EQ(helpEntries, QStringList({"Contents", "|", "Check for Updates...", "|", "About Quavrel"}));
}

TEST(ToolsMenu, InstalledCompanionStartsThroughItsEntryAndAMissingOneSaysSo) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    TempDir dir;
    // Rosegarden installed the desktop's way: its entry in the user's data folder, its program
    // outside PATH (shell built-ins only: the PATH below holds no programs). No Polyphone
    // anywhere, and no software centre.
    const std::string folder = dir.file("Rosegarden");
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir.file("data/applications"));
    WriteFileBytes(folder + "/rosegarden", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"${0%/*}/ran.txt\"\n");
    std::filesystem::permissions(folder + "/rosegarden", std::filesystem::perms::owner_all);
    WriteFileBytes(dir.file("data/applications/com.rosegardenmusic.rosegarden.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Rosegarden\nExec=" + folder + "/rosegarden %u\n");
    ScopedEnv data("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("data")));
    ScopedEnv systemData("XDG_DATA_DIRS", QByteArray::fromStdString(dir.file("no-system-data")));
    ScopedEnv path("PATH", QByteArray::fromStdString(dir.file("empty-bin")));

    MenuEntry(f.window().toolsMenu(), QString::fromLatin1(Companions[0].caption))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadFileBytes(folder + "/ran.txt") == "0\n"; }, 10000))
        << "started through its entry, with no files: " << ReadFileBytes(folder + "/ran.txt");
    EXPECT_TRUE(dialogs.messages.empty());

    MenuEntry(f.window().toolsMenu(), QString::fromLatin1(Companions[5].caption))->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Quavrel");
    EXPECT_EQ(dialogs.messages[0].text, "Polyphone is not installed.\r\nOpen its home page?");
    EXPECT_EQ(dialogs.openedUrls, std::vector<QUrl>{QUrl(QString::fromLatin1(Companions[5].homePage))});
    // Nothing is kept under our name for programs that are not ours.
    EXPECT_TRUE(QSettings(QStringLiteral("Tarnwick"), QStringLiteral("Rosegarden")).allKeys().isEmpty());
}

class UpdateWindow : public ::testing::Test {
protected:
    QUrl query() const { return server_.at(VersionQueryUrl()); }
    // Lets the event loop run long enough for a request that was never sent to arrive.
    static void settle() { QTest::qWait(300); }

    ScriptedDialogs dialogs_;
    LocalHttpServer server_;
};

TEST_F(UpdateWindow, StartUpCheckOffersANewerVersionWithoutHoldingTheWindow) {
    server_.reply(200, "99.0.0.0\r\n");
    MainWindowFixture f({}, false, query());
    f.window().FormShow({});
    EXPECT_TRUE(dialogs_.messages.empty()) << "the answer comes later, from the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.messages.empty(); }, 10000));
    EXPECT_EQ(dialogs_.messages[0].caption, "Confirm");
    EXPECT_EQ(dialogs_.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(dialogs_.messages[0].text, NewVersionText(QStringLiteral("99.0.0.0"), MakerSiteHost()));
    EXPECT_EQ(dialogs_.openedUrls, std::vector<QUrl>{ProductPageUrl()}) << "answered Yes";
}

TEST_F(UpdateWindow, StartUpCheckOnlyWithAnEmptyCommandLineAndWhenSwitchedOn) {
    server_.reply(200, "99.0.0.0");
    TempDir dir;
    WriteFakeMidi(dir.file("a.mid"));
    {
        MainWindowFixture f({}, false, query());
        f.window().FormShow({QString::fromStdString(dir.file("a.mid"))});
        settle();
    }
    {
        MainWindowFixture f([](TConfig& cfg) { cfg.checkupdates = false; }, false, query());
        f.window().FormShow({});
        settle();
    }
    EXPECT_TRUE(server_.requestLines.isEmpty());
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(UpdateWindow, StartUpCheckIsSilentWhenUpToDateTheMenuSaysSo) {
    server_.reply(200, QUAVREL_VERSION);
    MainWindowFixture f({}, false, query());
    f.window().FormShow({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requestLines.size() == 1; }, 10000));
    settle();
    EXPECT_TRUE(dialogs_.messages.empty());

    f.window().CheckUpdates1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs_.messages.empty(); }, 10000));
    EXPECT_EQ(dialogs_.messages[0].caption, "Confirm");
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("You already have the latest version " QUAVREL_VERSION " of this program"));
    EXPECT_TRUE(dialogs_.openedUrls.empty());
}

}  // namespace
}  // namespace quavrel::test
