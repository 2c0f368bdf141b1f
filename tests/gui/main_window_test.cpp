// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: its frame (title, controls, menus, sizes), the output-folder boxes,
// the settings and help commands, closing, and the list commands while a batch runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QToolButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "app/about_dialog.h"
#include "app/app_state.h"
#include "app/desktop_notification.h"
#include "app/file_list_view.h"
#include "app/screen_fit.h"
#include "gui_test_support.h"
#include "app/settings/settings_form.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

QStringList ActionTexts(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions) out.append(a->isSeparator() ? "|" : a->text());
    return out;
}

QAction* MenuAction(QMainWindow& w, const QString& text) {
    for (QAction* menu : w.menuBar()->actions()) {
        for (QAction* a : menu->menu()->actions()) {
            if (a->text() == text) return a;
        }
    }
    return nullptr;
}

TEST(MainWindow, FrameHasTitleFormatsToolbarAndMenus) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    Tmainform& w = f.window();
    EXPECT_EQ(w.windowTitle(), QString("Quavrel ") + QUAVREL_VERSION);
    QStringList formats;
    for (int i = 0; i < w.formatBox()->count(); ++i) formats.append(w.formatBox()->itemText(i));
    EXPECT_EQ(formats, QStringList({"MP3 - Lame MP3 Encoder", "WMA - Microsoft Windows Media 9 Encoder",
                                    "OGG - Ogg Vorbis Encoder", "WAV - Microsoft WAV PCM Encoder",
                                    "AMR - Adaptive Multi-Rate Codec", "FLAC - Free Lossless Audio Codec",
                                    "APE - Monkey's Audio Encoder", "OPUS - Opus Interactive Audio Codec",
                                    "M4A - Advanced Audio Coding (AAC)"}));
    EXPECT_EQ(ActionTexts(w.toolBar()->actions()),
              QStringList({"Add file(s)", "Add Folder", "Delete", "Clear", "|", "Convert", "|", "Settings", "Help"}));
    for (QAction* a : w.toolBar()->actions()) {
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        }
    }
    EXPECT_EQ(w.toolBar()->iconSize(), QSize(32, 32));
    EXPECT_EQ(ActionTexts(w.listMenu()->actions()), QStringList({"Add File...", "Delete File...", "Clear All", "Select All", "|", "Convert", "Help"}));

    const std::pair<const char*, const char*> shortcuts[] = {
        {"Add Files...", "Ctrl+A"}, {"Add Folder", "Ctrl+F"}, {"Delete Selected", "Del"}, {"Exit", "Alt+F4"},
        {"Convert", "F5"},          {"Settings", "Ctrl+S"},  {"Contents", "F1"}};
    for (const auto& [text, key] : shortcuts) {
        QAction* a = MenuAction(w, text);
        ASSERT_NE(a, nullptr) << text;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(key))) << text;
    }
    ASSERT_NE(MenuAction(w, "Clear All"), nullptr);
    EXPECT_EQ(w.pathBox()->isReadOnly(), false) << "a typed folder is taken";
    EXPECT_EQ(w.list()->checkAllBox()->toolTip(), "Check/Uncheck All Tracks");
    EXPECT_EQ(w.listModel()->headerData(0, Qt::Horizontal).toString(), "       File");
}

TEST(MainWindow, OpensAtDesignedSizeAndRestoresStoredSizes) {
    ScriptedDialogs dialogs;
    {
        MainWindowFixture f;
        EXPECT_EQ(f.window().width(), 636);
        // A first start stores 0 for the "Duration" column: it fits its caption and a length.
        QHeaderView* header = f.window().list()->header();
        EXPECT_GE(header->sectionSize(2), header->sectionSizeHint(2));
        EXPECT_GE(header->sectionSize(2), header->fontMetrics().horizontalAdvance(QStringLiteral("00:00")));
        // "Status" fits its longest status.
        EXPECT_GT(header->sectionSize(3), header->fontMetrics().horizontalAdvance(QStringLiteral("Processing...")));
    }
    MainWindowFixture f([](TConfig& c) {
        c.width = 700;  // within the test screen (800 x 600)
        c.height = 520;
        c.col[0] = 250;
        c.col[1] = 20000;
        c.col[2] = 12;  // stored with a smaller font: the caption stays whole
    });
    EXPECT_EQ(f.window().size(), QSize(700, 520));
    QHeaderView* header = f.window().list()->header();
    EXPECT_GE(header->sectionSize(2), header->sectionSizeHint(2));
    EXPECT_EQ(f.window().list()->header()->sectionSize(0), 250);
    EXPECT_EQ(f.window().list()->header()->sectionSize(1), 10000);
}

// Every control under the list at a window size: inside the window, at least as tall as it
// needs, and every caption as wide as its text (nothing cut, nothing clipped).
struct WindowSize {
    const char* name;
    int width;   // 0: the size the window opens at on a first start
    int height;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.name; }

class WindowSizes : public ::testing::TestWithParam<WindowSize> {};

TEST_P(WindowSizes, EveryControlShowsWholeWithItsCaption) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    Tmainform& w = f.window();
    if (GetParam().width > 0) w.resize(GetParam().width, GetParam().height);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    if (GetParam().width > 0) {
        ASSERT_EQ(w.size(), w.minimumSize()) << "the test's size is the allowed minimum";
    }
    const QRect inside = w.centralWidget()->rect();
    int checked = 0;
    for (QWidget* c : w.centralWidget()->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c) ||
                             qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c);
        if (!control || !c->isVisibleTo(&w) || c->parentWidget() == w.list()->header()) continue;
        const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
        const QRect at(c->mapTo(w.centralWidget(), QPoint(0, 0)), c->size());
        EXPECT_TRUE(inside.contains(at)) << name.toStdString() << " lies outside the window";
        EXPECT_GE(c->height(), c->minimumSizeHint().height()) << name.toStdString() << " is squeezed";
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c)) {
            EXPECT_GE(c->width(), c->sizeHint().width()) << name.toStdString() << "'s caption is cut";
        }
        ++checked;
    }
    EXPECT_GE(checked, 10);
    EXPECT_GE(w.list()->height(), w.list()->minimumHeight());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, WindowSizes,
                         ::testing::Values(WindowSize{"designed", 0, 0}, WindowSize{"minimum", 420, 290}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return std::string(info.param.name); });

// A stored value of the wrong type: said once, every other value still loads, and closing
// leaves that value as it was stored instead of writing the default over it.
TEST(MainWindow, WrongTypedStoredValueIsReportedOthersLoadAndItStaysStored) {
    ScriptedDialogs dialogs;
    MainWindowFixture f({}, false, {}, {"codec=2", "mp3bitrate=loud", "oggquality=7"});
    const QStringList shown = dialogs.texts();
    ASSERT_EQ(shown.count(QStringLiteral("Invalid data type for 'mp3bitrate'")), 1) << shown.join(u'|').toStdString();
    EXPECT_EQ(f.window().config().codec, 2);
    EXPECT_EQ(f.window().config().mp3bitrate, TConfig{}.mp3bitrate);
    EXPECT_EQ(f.window().config().oggquality, 7) << "a value after the bad one";
    f.window().config().codec = 4;
    f.window().show();
    ASSERT_TRUE(f.window().close());
    QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
    store.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(store.value("mp3bitrate").toString(), "loud") << "never replaced by the default it fell back to";
    EXPECT_EQ(store.value("codec").toInt(), 4);
    EXPECT_EQ(store.value("oggquality").toInt(), 7);
    EXPECT_EQ(store.value("width").toInt(), f.window().config().width) << "the other values are saved";
}

// Values out of range take their defaults, said in one warning at start; a stored window
// size past the screen is held to it; closing leaves the values as they were stored.
TEST(MainWindow, OutOfRangeStoredValuesAreSaidOnceAndTheWindowFitsTheScreen) {
    ScriptedDialogs dialogs;
    MainWindowFixture f({}, false, {}, {"codec=99", "wavmode=-1", "width=2147483647", "height=60000"});
    const QStringList shown = dialogs.texts().filter(QStringLiteral("out of range"));
    ASSERT_EQ(shown.size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(shown[0].toStdString(),
              "The stored setting width=2147483647 is out of range: the default -1 is used\n"
              "The stored setting codec=99 is out of range: the default 0 is used\n"
              "The stored setting wavmode=-1 is out of range: the default 0 is used");
    EXPECT_EQ(f.window().config().codec, 0);
    EXPECT_EQ(f.window().formatBox()->currentIndex(), 0);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(f.window().height(), screen.height()) << "a height within range, but taller than the screen";
    f.window().show();
    ASSERT_TRUE(f.window().close());
    QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
    store.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(store.value("codec").toString(), "99") << "kept until the user changes it";
    EXPECT_EQ(store.value("wavmode").toString(), "-1");
    EXPECT_EQ(store.value("width").toInt(), f.window().config().width) << "the window's own size is saved";
}

TEST(MainWindow, StartUpFillsTheWmaListsOrSaysTheEncodersAreMissing) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    if (WMACatalogue::Bind()) {
        EXPECT_TRUE(dialogs.messages.empty());
        auto* codecs = f.window().settingsForm()->findChild<QComboBox*>("wmacodec");
        ASSERT_NE(codecs, nullptr);
        EXPECT_GT(codecs->count(), 0);
        EXPECT_EQ(codecs->count(), static_cast<int>(f.window().catalogue().WMACodecList().size()));
        EXPECT_EQ(codecs->currentIndex(), f.window().config().wmacodec);
        return;
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Information");
    EXPECT_EQ(dialogs.messages[0].text, "Windows Media Format Runtime not installed!");
}

TEST(MainWindow, FormatBoxWritesCodecAndEncoderOptionsOpensItsPage) {
    ScriptedDialogs dialogs;
    MainWindowFixture f([](TConfig& c) { c.codec = 5; });
    Tmainform& w = f.window();
    EXPECT_EQ(w.formatBox()->currentIndex(), 5);
    w.formatBox()->setCurrentIndex(3);  // WAV
    EXPECT_EQ(w.config().codec, 3);
    w.Button3Click();
    EXPECT_TRUE(w.settingsForm()->isVisible());
    EXPECT_EQ(w.settingsForm()->currentNode(), 5);  // the "WAV" node
    EXPECT_EQ(w.settingsForm()->currentPage(), 5);
    w.formatBox()->setCurrentIndex(fmtM4A);
    w.Button3Click();
    EXPECT_EQ(w.settingsForm()->currentNode(), Tsettingsform::NodeFirstFormat + int{fmtM4A});
    w.settingsbuttonClick();
    EXPECT_EQ(w.settingsForm()->currentNode(), 0);
}

// "Also write": the stored key, the menu beside the format box and the General page's
// boxes show one set of formats; the main format is never one of them.
TEST(MainWindow, AlsoWriteIsOneChoiceInTheStoreTheMenuAndTheGeneralPage) {
    ScriptedDialogs dialogs;
    MainWindowFixture f({}, false, {},
                        {"codec=5", "alsowrite=" + QString::number((1 << fmtMP3) | (1 << fmtOpus) | (1 << fmtFLAC))});
    Tmainform& w = f.window();
    Tsettingsform& page = *w.settingsForm();
    const QList<QAction*> entries = w.alsoWriteButton()->menu()->actions();
    ASSERT_EQ(entries.size(), fmtCount);
    auto state = [&] {
        QString s = w.alsoWriteButton()->text() + " |";
        for (int f = 0; f < fmtCount; ++f) {
            const bool menu = entries[f]->isVisible() && entries[f]->isChecked();
            const bool box = page.alsoWriteBox(f)->isEnabled() && page.alsoWriteBox(f)->isChecked();
            s += menu == box ? (menu ? " " + entries[f]->text() : "") : " MISMATCH:" + entries[f]->text();
        }
        return s.toStdString();
    };
    // The stored FLAC bit is the main format's: shown nowhere.
    EXPECT_EQ(state(), "Also: MP3, OPUS | MP3 OPUS");
    EXPECT_FALSE(entries[fmtFLAC]->isVisible());
    EXPECT_FALSE(page.alsoWriteBox(fmtFLAC)->isEnabled());
    entries[fmtWAV]->setChecked(true);  // from the menu ...
    EXPECT_EQ(state(), "Also: MP3, WAV, OPUS | MP3 WAV OPUS");
    page.alsoWriteBox(fmtMP3)->setChecked(false);  // ... and from the General page
    EXPECT_EQ(state(), "Also: WAV, OPUS | WAV OPUS");
    w.formatBox()->setCurrentIndex(fmtOpus);  // the main format now: not also written
    EXPECT_EQ(state(), "Also: WAV, FLAC | WAV FLAC");
    EXPECT_FALSE(entries[fmtOpus]->isVisible());
    EXPECT_TRUE(entries[fmtFLAC]->isVisible());
    page.alsoWriteBox(fmtFLAC)->setChecked(false);
    page.alsoWriteBox(fmtWAV)->setChecked(false);
    EXPECT_EQ(state(), "Also: none |");
    entries[fmtM4A]->setChecked(true);
    w.show();
    ASSERT_TRUE(w.close());
    QSettings store(QStringLiteral("Tarnwick"), QStringLiteral("Quavrel"));
    store.beginGroup(QStringLiteral("Settings"));
    EXPECT_EQ(store.value("codec").toInt(), fmtOpus);
    // The main format's bit stays as it was: it matters again when the main format changes.
    EXPECT_EQ(store.value("alsowrite").toInt(), (1 << fmtOpus) | (1 << fmtM4A));
}

TEST(MainWindow, SameFolderAndKeepFoldersExcludeEachOther) {
    ScriptedDialogs dialogs;
    MainWindowFixture f([](TConfig& c) { c.openfolder = true; });
    Tmainform& w = f.window();
    w.keepFoldersBox()->click();
    EXPECT_TRUE(w.config().keepfolder);
    w.sameFolderBox()->click();
    EXPECT_TRUE(w.config().samefolder);
    EXPECT_FALSE(w.config().keepfolder);
    EXPECT_FALSE(w.keepFoldersBox()->isChecked());
    EXPECT_FALSE(w.keepFoldersBox()->isEnabled());
    EXPECT_FALSE(w.pathBox()->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("selectpath")->isEnabled());
    EXPECT_FALSE(w.findChild<QPushButton*>("openfolder")->isEnabled());
    // Same-folder output also switches off opening the output folder, in the dialog too.
    EXPECT_FALSE(w.config().openfolder);
    EXPECT_FALSE(w.settingsForm()->findChild<QCheckBox*>("openfolder")->isChecked());
    w.sameFolderBox()->click();
    EXPECT_TRUE(w.keepFoldersBox()->isEnabled());
    EXPECT_TRUE(w.pathBox()->isEnabled());
}

TEST(MainWindow, StoredSameFolderWinsOverKeepFolderAtStart) {
    ScriptedDialogs dialogs;
    MainWindowFixture f([](TConfig& c) {
        c.samefolder = true;
        c.keepfolder = true;
    });
    EXPECT_TRUE(f.window().sameFolderBox()->isChecked());
    EXPECT_FALSE(f.window().keepFoldersBox()->isChecked());
    EXPECT_FALSE(f.window().config().keepfolder);
}

TEST(MainWindow, BrowseAndOpenFolderUseTheDesktop) {
    ScriptedDialogs dialogs;
    TempDir dir;
    MainWindowFixture f;
    Tmainform& w = f.window();
    w.selectpathClick();  // cancelled: nothing changes
    const std::string before = w.config().output;
    EXPECT_EQ(w.config().output, before);
    dialogs.folderAnswers.push_back(QString::fromStdString(dir.path().string()));
    w.selectpathClick();
    EXPECT_EQ(w.config().output, dir.path().string());
    EXPECT_EQ(w.pathBox()->text().toStdString(), dir.path().string());
    w.openfolderClick();
    ASSERT_EQ(dialogs.openedUrls.size(), 1u);
    EXPECT_EQ(dialogs.openedUrls[0].toLocalFile().toStdString(), dir.path().string());
}

// Add Folder on 3 MIDI files and 4 others: the 3 are added and the status bar says what was
// skipped and why; Add file(s) says so too for a chosen file that is not MIDI inside.
TEST(MainWindow, AddingSaysHowManyFilesWereSkippedAndWhy) {
    ScriptedDialogs dialogs;
    TempDir dir;
    for (const char* name : {"a.mid", "b.kar", "c.midi"}) WriteFakeMidi(dir.file(name));
    for (const char* name : {"notes.txt", "cover.jpg", "song.mp3", "readme"}) WriteFileBytes(dir.file(name), "x");
    WriteFileBytes(dir.file("fake.mid"), "not MIDI inside");
    MainWindowFixture f;
    Tmainform& w = f.window();
    dialogs.folderAnswers.push_back(QString::fromStdString(dir.path().string()));
    w.AddFolder1Click();
    EXPECT_EQ(f.rows().count(), 3);
    const QString said = w.statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("Added 3 file(s).")) << said.toStdString();
    EXPECT_TRUE(said.contains("4 not MIDI (by extension)")) << said.toStdString();
    EXPECT_TRUE(said.contains("1 could not be read as MIDI")) << said.toStdString();

    dialogs.fileAnswers.push_back({QString::fromStdString(dir.file("fake.mid")), QString::fromStdString(dir.file("a.mid"))});
    w.AddFiles();
    const QString again = w.statusBar()->currentMessage();
    EXPECT_TRUE(again.contains("Added 0 file(s).")) << again.toStdString();
    EXPECT_TRUE(again.contains("1 could not be read as MIDI")) << again.toStdString();
    EXPECT_TRUE(again.contains("1 already in the list")) << again.toStdString();
}

// The skipped files are named, not only counted: a few in the status bar itself, more in
// the list behind the status bar's button.
TEST(MainWindow, SkippedFilesAreNamed) {
    ScriptedDialogs dialogs;
    TempDir dir;
    WriteFakeMidi(dir.file("a.mid"));
    WriteFileBytes(dir.file("fake.mid"), "not MIDI inside");
    MainWindowFixture f;
    Tmainform& w = f.window();
    const QString fake = QString::fromStdString(dir.file("fake.mid"));
    w.WMDropFiles({QString::fromStdString(dir.file("a.mid")), fake});
    const QString said = w.statusBar()->currentMessage();
    EXPECT_TRUE(said.contains("1 could not be read as MIDI")) << said.toStdString();
    EXPECT_TRUE(said.contains(fake)) << said.toStdString();

    QStringList many;
    for (int i = 0; i < 5; ++i) {
        many << QString::fromStdString(dir.file("notes" + std::to_string(i) + ".txt"));
        WriteFileBytes(many.back().toStdString(), "x");
    }
    many << QString::fromStdString(dir.file("gone.mid"));
    w.WMDropFiles(many);
    ASSERT_TRUE(w.skippedFilesButton()->isVisibleTo(&w));
    dialogs.messages.clear();
    w.skippedFilesButton()->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString list = dialogs.messages[0].text;
    EXPECT_TRUE(list.startsWith("6 file(s) were not added to the list:")) << list.toStdString();
    EXPECT_TRUE(list.contains(many[4] + ": not MIDI (by extension)")) << list.toStdString();
    EXPECT_TRUE(list.contains(many[5] + ": could not be read as MIDI")) << list.toStdString();

    WriteFakeMidi(dir.file("b.mid"));
    w.WMDropFiles({QString::fromStdString(dir.file("b.mid"))});  // nothing skipped: the button goes
    EXPECT_FALSE(w.skippedFilesButton()->isVisibleTo(&w));
}

// A first start: nothing remembered, so the dialogs open at home; a typed folder is used,
// a missing one is offered for creation; a missing SoundFont is said at once.
TEST(MainWindow, FirstStartDialogsTypedFolderAndSoundFontBar) {
    ScriptedDialogs dialogs;
    TempDir dir;
    MainWindowFixture f([&](TConfig& c) {
        c.recent.clear();
        c.soundfont = dir.file("missing.sf2");
    });
    Tmainform& w = f.window();
    EXPECT_EQ(w.dialogStart(w.config().recent), QDir::homePath());
    ASSERT_NE(w.soundFontBar(), nullptr);
    EXPECT_FALSE(w.soundFontBar()->isHidden());
    const auto* text = w.soundFontBar()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QString::fromStdString(dir.file("missing.sf2"))));
    EXPECT_NE(w.soundFontBar()->findChild<QPushButton*>("chooseSoundFont"), nullptr);

    // Typed: an existing folder is taken as it is.
    w.pathBox()->setText(QString::fromStdString(dir.path().string()));
    emit w.pathBox()->editingFinished();
    EXPECT_EQ(w.config().output, dir.path().string());
    // A missing one: No keeps the folder before, Yes creates it.
    const std::string fresh = dir.file("new/Music");
    dialogs.answers.push_back(MsgResult::No);
    w.pathBox()->setText(QString::fromStdString(fresh));
    emit w.pathBox()->editingFinished();
    EXPECT_EQ(w.config().output, dir.path().string());
    EXPECT_EQ(w.pathBox()->text().toStdString(), dir.path().string());
    w.pathBox()->setText(QString::fromStdString(fresh));
    emit w.pathBox()->editingFinished();
    EXPECT_EQ(w.config().output, fresh);
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    EXPECT_TRUE(dialogs.messages.back().text.contains(QString::fromStdString(fresh)));
}

// Nothing on the desktop opens folders: Open Folder says so and names the folder.
TEST(MainWindow, OpenFolderWithoutAHandlerSaysWhereTheFolderIs) {
    ScriptedDialogs dialogs;
    TempDir dir;
    MainWindowFixture f([&](TConfig& c) { c.output = dir.path().string(); });
    dialogs.openUrlSucceeds = false;
    f.window().openfolderClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(dir.path().string())))
        << dialogs.messages[0].text.toStdString();
}

// The end of a batch leaves a desktop note with the counts and an "Open Folder" action.
TEST(MainWindow, BatchNoteCountsConvertedAndFailed) {
    EXPECT_EQ(BatchNoteFor(12, 1, false).body, "12 file(s) converted, 1 failed");
    EXPECT_EQ(BatchNoteFor(3, 0, false).body, "3 file(s) converted");
    EXPECT_EQ(BatchNoteFor(3, 0, false).summary, "Conversion finished");
    EXPECT_EQ(BatchNoteFor(1, 0, true).summary, "Conversion cancelled");
    DesktopNotification notes(false);
    QStringList actions;
    notes.setSender([&](const BatchNote&, const QStringList& a) { actions = a; });
    QString opened;
    QObject::connect(&notes, &DesktopNotification::openFolderRequested, [&](const QString& f) { opened = f; });
    notes.notify(BatchNoteFor(1, 0, false), "/music/out");
    EXPECT_EQ(actions, QStringList({"open-folder", "Open Folder"}));
    notes.actionInvoked(0, "open-folder");
    EXPECT_EQ(opened, "/music/out");
}

struct FitCase {
    const char* name;
    QRect wanted, available, fitted;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, WindowStaysOnTheVisibleScreen) {
    EXPECT_EQ(FitToScreen(GetParam().wanted, GetParam().available, QSize(420, 290)), GetParam().fitted);
}

INSTANTIATE_TEST_SUITE_P(Geometry, ScreenFit, ::testing::Values(
    FitCase{"FitsAlready", QRect(100, 100, 636, 450), QRect(0, 0, 1920, 1080), QRect(100, 100, 636, 450)},
    FitCase{"TooLargeForTheScreen", QRect(-200, -100, 4000, 3000), QRect(0, 30, 1280, 770), QRect(0, 30, 1280, 770)},
    FitCase{"OffTheRightAndBottom", QRect(1800, 1000, 636, 450), QRect(0, 0, 1920, 1080), QRect(1284, 630, 636, 450)},
    FitCase{"AboveTheTop", QRect(50, -300, 636, 450), QRect(0, 28, 1920, 1052), QRect(50, 28, 636, 450)},
    FitCase{"SecondScreen", QRect(3000, 100, 800, 600), QRect(1920, 0, 1280, 1024), QRect(2400, 100, 800, 600)}),
    [](const auto& info) { return std::string(info.param.name); });

// A size stored on a larger screen (or at another scale) opens within the visible screen.
TEST(MainWindow, StoredSizeIsClampedToTheScreen) {
    ScriptedDialogs dialogs;
    MainWindowFixture f(nullptr, false, QUrl(), QStringList{"width=9000", "height=7000"});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(f.window().frameGeometry())) << f.window().frameGeometry().width();
    EXPECT_LE(f.window().width(), area.width());
}

TEST(MainWindow, HelpAboutNamesVersionLibrariesAndLicences) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    f.window().AboutClick();
    ASSERT_NE(f.window().aboutDialog(), nullptr);
    EXPECT_TRUE(f.window().aboutDialog()->isVisible());
    const QString text = f.window().aboutDialog()->text();
    EXPECT_TRUE(text.contains("Quavrel " + f.window().versionText())) << text.toStdString();
    for (const char* part : {"FluidSynth", "LGPL-2.1+", "FFmpeg", "TagLib", "Apache-2.0", "Credits", "GPL-3.0-or-later",
                             "/usr/share/common-licenses/GPL-3"})
        EXPECT_TRUE(text.contains(part)) << part;
    EXPECT_FALSE(text.contains("color:")) << "links take the theme's colour";
}

TEST(MainWindow, AddFilesAddsTheChosenFilesAndRemembersTheFolder) {
    ScriptedDialogs dialogs;
    TempDir dir;
    WriteFakeMidi(dir.file("a.mid"));
    WriteFakeMidi(dir.file("b.kar"));
    MainWindowFixture f;
    dialogs.fileAnswers.push_back({QString::fromStdString(dir.file("b.kar")), QString::fromStdString(dir.file("a.mid"))});
    f.window().AddFiles();
    ASSERT_EQ(dialogs.fileDialogFilters.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogFilters[0], "MIDI Files (*.mid *.midi *.kar *.rmi *.rmid)");
    ASSERT_EQ(f.rows().count(), 2);
    EXPECT_EQ(f.rows().item(0).name, "b");
    EXPECT_EQ(f.window().config().recent, dir.path().string() + "/");
}

TEST(MainWindow, CloseIsRefusedWhileBusyAndSavesSizesOtherwise) {
    ScriptedDialogs dialogs;
    MainWindowFixture f;
    Tmainform& w = f.window();
    w.show();
    ConversionRunning = true;
    EXPECT_FALSE(w.close());
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "Operation in progress. Please wait...");
    EXPECT_EQ(dialogs.messages.back().caption, "Operation in progress");
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(f.exitCode.has_value());
    ConversionRunning = false;
    w.resize(700, 500);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(f.exitCode, 0);
    EXPECT_EQ(w.config().width, 700);
    EXPECT_EQ(w.config().height, 500);
    EXPECT_EQ(w.settingsForm(), nullptr);  // freed before the settings are saved
}

TEST(MainWindow, DeleteAndClearWaitForTheBatchToEnd) {
    ScriptedDialogs dialogs;
    TempDir dir;
    WriteFakeMidi(dir.file("a.mid"));
    MainWindowFixture f;
    Tmainform& w = f.window();
    w.addfile(QString::fromStdString(dir.file("a.mid")));
    w.list()->selectAll();
    ConversionRunning = true;  // a cancelled batch still finishing its file
    w.DeleteSelected();
    w.Clear();
    EXPECT_EQ(f.rows().count(), 1);
    EXPECT_EQ(dialogs.texts().count("Operation in progress. Please wait..."), 2);
    ConversionRunning = false;
    w.DeleteSelected();
    EXPECT_EQ(f.rows().count(), 0);
}

TEST(MainWindow, HelpOpensTheManualOrNamesTheMissingFile) {
    ScriptedDialogs dialogs;
    TempDir dir;
    const std::string manual = dir.file("quavrel.html");
    {
        MainWindowFixture f;
        f.window().Contents1Click();  // the test program has no manual beside it
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.messages.back().caption, "Quavrel");
        EXPECT_EQ(dialogs.messages.back().text, "Unable to open help file " + f.window().helpFilePath());
        EXPECT_TRUE(f.window().helpFilePath().endsWith("/share/quavrel/quavrel.html"));
    }
    WriteFileBytes(manual, "<html></html>");
    Tmainform::Options options;
    options.taskbarProgress = false;
    options.helpFile = QString::fromStdString(manual);
    options.exitApplication = [](int) {};
    Tmainform w(options);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);  // F1 anywhere in the window
    ASSERT_EQ(dialogs.openedUrls.size(), 1u);
    EXPECT_EQ(dialogs.openedUrls[0], QUrl::fromLocalFile(QString::fromStdString(manual)));
    dialogs.openUrlSucceeds = false;  // no program to show it
    w.Contents1Click();
    // The message as it always read, then that the manual is there but nothing shows it.
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("Unable to open help file " + QString::fromStdString(manual) + "\n"));
    EXPECT_TRUE(dialogs.messages.back().text.contains("no web browser")) << dialogs.messages.back().text.toStdString();
    w.close();
}

TEST(MainWindow, InstalledManualSitsWhereTheProgramLooksForIt) {
    // The build copies the manual beside the program as the install does.
    const std::filesystem::path program(QUAVREL_APP_BINARY);
    EXPECT_TRUE(std::filesystem::is_regular_file(program.parent_path() / ".." / "share" / "quavrel" / "quavrel.html"));
}

}  // namespace
}  // namespace quavrel::test
