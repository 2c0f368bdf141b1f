// SPDX-License-Identifier: GPL-3.0-or-later
// Starting a batch: Convert's refusals in their order, unattended runs and their exit
// codes, files and folders from the command line and from drops, and the folder scan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/app_state.h"
#include "app/file_list_view.h"
#include "app/progress_form.h"
#include "app/wait_form.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

// A folder with a stand-in SoundFont, an output folder and a few MIDI files.
struct Workspace {
    TempDir dir;
    std::string font = dir.file("font.sf2");
    std::string out = dir.file("out");
    Workspace() {
        WriteFileBytes(font, "not really a font");
        std::filesystem::create_directory(out);
    }
    QString midi(const std::string& name) {
        WriteFakeMidi(dir.file(name));
        return QString::fromStdString(dir.file(name));
    }
};

struct RefusalCase {
    const char* name;
    std::function<void(TConfig&, Workspace&)> setup;
    int rows;     // rows added
    int checked;  // of those, how many stay checked
    bool busy;
    const char* text;
    const char* caption;
    MsgIcon icon;
    bool owned;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ConvertRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ConvertRefusals, FirstFailingCheckIsShownAndNothingStarts) {
    const RefusalCase& c = GetParam();
    ScriptedDialogs dialogs;
    Workspace ws;
    MainWindowFixture f([&](TConfig& cfg) {
        cfg.soundfont = ws.font;
        cfg.output = ws.out;
        if (c.setup) c.setup(cfg, ws);
    });
    for (int i = 0; i < c.rows; ++i) f.window().addfile(ws.midi("f" + std::to_string(i) + ".mid"));
    for (int i = c.checked; i < c.rows; ++i) f.rows().setChecked(i, false);
    dialogs.messages.clear();
    dialogs.answers.push_back(MsgResult::No);  // a missing output folder is not created
    ConversionRunning = c.busy;

    f.window().Convert();

    EXPECT_EQ(ConversionRunning, c.busy);
    EXPECT_FALSE(f.window().batchRunning());
    // A missing output folder is offered for creation first; No leads to the refusal.
    const std::size_t shown = std::string(c.name) == "output" ? 2u : 1u;
    ASSERT_EQ(dialogs.messages.size(), shown);
    if (shown == 2) {
        EXPECT_TRUE(dialogs.messages[0].text.contains("/nope")) << dialogs.messages[0].text.toStdString();
    }
    EXPECT_EQ(dialogs.messages.back().text, c.text);
    EXPECT_EQ(dialogs.messages.back().caption, c.caption);
    EXPECT_EQ(dialogs.messages.back().icon, c.icon);
    EXPECT_EQ(dialogs.messages.back().owned, c.owned);
    ConversionRunning = false;
}

const char* const NoFont = "Selected SoundFont does not exists! Please check the path to SoundFont.";
const char* const NoOutput = "Output folder does not exists! Please select another folder.";
const char* const Empty = "Conversion list is empty. Please add files before start conversion.";
const char* const NoneChecked = "Please select at least one file from conversion list.";

INSTANTIATE_TEST_SUITE_P(Convert, ConvertRefusals, ::testing::Values(
    RefusalCase{"busy", nullptr, 0, 0, true, "Conversion already started", "Operation in progress", MsgIcon::Warning, true},
    // Every later check fails too: the first one in order is the one shown.
    RefusalCase{"font", [](TConfig& c, Workspace&) { c.soundfont = "/nope.sf2"; c.output = "/nope"; }, 0, 0, false,
                NoFont, "Error!", MsgIcon::Error, false},
    RefusalCase{"fontIsFolder", [](TConfig& c, Workspace& w) { c.soundfont = w.out; }, 1, 1, false,
                NoFont, "Error!", MsgIcon::Error, false},
    RefusalCase{"output", [](TConfig& c, Workspace&) { c.output = "/nope"; }, 0, 0, false,
                NoOutput, "Error!", MsgIcon::Error, false},
    RefusalCase{"outputIsFile", [](TConfig& c, Workspace& w) { c.output = w.font; }, 1, 1, false,
                NoOutput, "Error!", MsgIcon::Error, false},
    // Same-folder output needs no output folder.
    RefusalCase{"sameFolder", [](TConfig& c, Workspace&) { c.output = "/nope"; c.samefolder = true; }, 0, 0, false,
                Empty, "Warning!", MsgIcon::Warning, false},
    RefusalCase{"empty", nullptr, 0, 0, false, Empty, "Warning!", MsgIcon::Warning, false},
    RefusalCase{"noneChecked", nullptr, 3, 0, false, NoneChecked, "Warning!", MsgIcon::Warning, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Settings a format cannot write are refused before anything starts, naming what fits.
struct SettingsRefusalCase {
    const char* name;
    std::function<void(TConfig&)> change;  // made once the window has started
    const char* text;
};

void PrintTo(const SettingsRefusalCase& c, std::ostream* os) { *os << c.name; }

class ConvertSettingsRefusals : public ::testing::TestWithParam<SettingsRefusalCase> {};

TEST_P(ConvertSettingsRefusals, AreShownAndNothingStarts) {
    const SettingsRefusalCase& c = GetParam();
    ScriptedDialogs dialogs;
    Workspace ws;
    MainWindowFixture f([&](TConfig& cfg) {
        cfg.soundfont = ws.font;
        cfg.output = ws.out;
    });
    if (std::string(c.name).starts_with("wma") && f.window().catalogue().WMACodecList().empty())
        GTEST_SKIP() << "no WMA encoders";
    c.change(f.window().config());
    f.window().addfile(ws.midi("song.mid"));
    dialogs.messages.clear();

    f.window().Convert();

    EXPECT_FALSE(f.window().batchRunning());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.toStdString(), c.text);
    EXPECT_EQ(dialogs.messages[0].caption, "Error!");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
}

INSTANTIATE_TEST_SUITE_P(Convert, ConvertSettingsRefusals, ::testing::Values(
    SettingsRefusalCase{"m4a8000At320", [](TConfig& c) { c.codec = fmtM4A; c.m4asrate = 8; c.m4abitrate = 320; },
                        "M4A at 8000 Hz stereo takes only 64 kbit/s: 320 kbit/s cannot be written at that samplerate. "
                        "Please choose another bitrate or samplerate."},
    SettingsRefusalCase{"m4aAlsoWritten22050MonoAt192",
                        [](TConfig& c) { c.alsowrite = 1 << fmtM4A; c.m4asrate = 5; c.m4amode = 2; c.m4abitrate = 192; },
                        "M4A at 22050 Hz mono takes 64 to 80 kbit/s: 192 kbit/s cannot be written at that samplerate. "
                        "Please choose another bitrate or samplerate."},
    SettingsRefusalCase{"wmaFormatPastTheList", [](TConfig& c) { c.codec = fmtWMA; c.wmaformat = 500; },
                        "WMA format 500 of codec 1 (Windows Media Audio 2) cannot be used: its formats are numbered 0 "
                        "to 105."},
    SettingsRefusalCase{"wmaCodecPastTheList", [](TConfig& c) { c.codec = fmtWMA; c.wmacodec = 7; },
                        "WMA codec 7 cannot be used: the WMA codecs are numbered 0 to 1."},
    // A range the renderer cannot place would play the whole piece: it is refused instead.
    SettingsRefusalCase{"rangeFromNoPlace", [](TConfig& c) { c.rangefrom = "bar:x"; },
                        "\"bar:x\" is no place in a piece: bar:N or seconds"},
    SettingsRefusalCase{"rangeToBarZero", [](TConfig& c) { c.rangefrom = "bar:2"; c.rangeto = "bar:0"; },
                        "\"bar:0\" is no place in a piece: bar:N or seconds"},
    SettingsRefusalCase{"rangeToNegativeSeconds", [](TConfig& c) { c.rangeto = "-3"; },
                        "\"-3\" is no place in a piece: bar:N or seconds"}),
    [](const ::testing::TestParamInfo<SettingsRefusalCase>& info) { return std::string(info.param.name); });

const char* const NoOutputText = "Output folder does not exists! Please select another folder.";

// A first start: the output folder (the Music folder by default) does not exist yet. Convert
// offers to create it, and Yes creates it and converts.
TEST(Convert, MissingOutputFolderIsCreatedWhenTheUserSaysYes) {
    ScriptedDialogs dialogs;
    Workspace ws;
    const std::string music = ws.out + "/home/Music";
    MainWindowFixture f([&](TConfig& cfg) {
        cfg.soundfont = ws.font;
        cfg.output = music;
        cfg.codec = fmtWAV;
    });
    Tmainform& w = f.window();
    w.addfile(ws.midi("a.mid"));
    QSignalSpy finished(&w, &Tmainform::batchFinished);
    QObject::connect(&w, &Tmainform::batchFinished, &w, [&] { w.progressForm()->cancelButton()->click(); });
    w.Convert();
    if (finished.isEmpty()) {
        ASSERT_TRUE(finished.wait(60000));
    }
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages[0].text.contains(QString::fromStdString(music))) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(music));
    EXPECT_EQ(w.checkedCountAtConvert(), 1);  // the batch ran
    EXPECT_FALSE(dialogs.texts().contains(NoOutputText));
}

TEST(Convert, BatchRunsBehindTheProgressWindowAndOnThreadEndsIt) {
    ScriptedDialogs dialogs;
    Workspace ws;
    MainWindowFixture f([&](TConfig& cfg) {
        cfg.soundfont = ws.font;
        cfg.output = ws.out;
    });
    Tmainform& w = f.window();
    w.addfile(ws.midi("a.mid"));
    w.addfile(ws.midi("b.mid"));
    w.addfile(ws.midi("c.mid"));
    f.rows().setChecked(1, false);
    QSignalSpy finished(&w, &Tmainform::batchFinished);
    bool progressShown = false;
    // The window closes with Ok once the batch has ended.
    QObject::connect(&w, &Tmainform::batchFinished, &w, [&] {
        progressShown = w.progressForm()->isVisible();
        w.progressForm()->cancelButton()->click();
    });
    w.Convert();
    EXPECT_TRUE(progressShown);
    if (finished.isEmpty()) {
        ASSERT_TRUE(finished.wait(60000));
    }
    EXPECT_FALSE(ConversionRunning);
    EXPECT_EQ(w.checkedCountAtConvert(), 2);
    EXPECT_EQ(w.progressForm()->cancelCaption(), "Ok");
    EXPECT_TRUE(w.progressForm()->logText().contains("Processed 2 file(s)."));
    CancelRequested = false;
    ScanCancelRequested = false;
}

// ---- Unattended runs ----

struct AutomatedFixture : ::testing::Test {
    ScriptedDialogs dialogs;
    Workspace ws;
    std::function<void(TConfig&)> pin = [this](TConfig& cfg) {
        cfg.soundfont = ws.font;
        cfg.output = ws.out;
        cfg.codec = 3;
    };
};

TEST_F(AutomatedFixture, NothingToConvertEndsWithOneWithoutSaving) {
    for (const QStringList& args : {QStringList{"/AUTOMATE"}, QStringList{"/automate", "/no/such/file.mid"},
                                    QStringList{"/Automate", QString::fromStdString(ws.dir.file("empty-folder"))}}) {
        std::filesystem::create_directories(ws.dir.file("empty-folder"));
        MainWindowFixture f(pin);
        f.window().FormShow(args);
        for (int i = 0; i < 100 && !f.exitCode; ++i) QTest::qWait(10);  // after the scan dialog's loop
        EXPECT_EQ(f.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(f.window().automated());
        EXPECT_FALSE(f.window().isVisible());
        EXPECT_NE(f.window().settingsForm(), nullptr) << "the closing steps ran";
        EXPECT_FALSE(SettingsWereSaved());
    }
}

TEST_F(AutomatedFixture, BatchEndsTheProgramWithZeroAndNeverShowsTheWindow) {
    const QString file = ws.midi("song.mid");
    MainWindowFixture f(pin);
    Tmainform& w = f.window();
    bool progressShown = false;
    QObject::connect(&w, &Tmainform::batchFinished, &w, [&] { progressShown = w.progressForm()->isVisible(); });
    w.Run({"/AUTOMATE", file});
    for (int i = 0; i < 600 && !f.exitCode; ++i) QTest::qWait(100);
    EXPECT_EQ(f.exitCode, 0);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.settingsForm(), nullptr);  // the closing steps ran
    EXPECT_TRUE(SettingsWereSaved());
    EXPECT_FALSE(ConversionRunning);
    CancelRequested = false;
}

TEST_F(AutomatedFixture, RefusedBatchShowsWhyAndEndsWithOne) {
    const QString file = ws.midi("song.mid");
    MainWindowFixture f([this](TConfig& cfg) {
        pin(cfg);
        cfg.soundfont = "/no/such/font.sf2";
    });
    dialogs.messages.clear();
    f.window().FormShow({"/AUTOMATE", file});
    EXPECT_EQ(f.exitCode, 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, NoFont);
}

TEST_F(AutomatedFixture, SwitchCountsOnlyAsFirstArgument) {
    const QString file = ws.midi("song.mid");
    MainWindowFixture f(pin);
    f.window().FormShow({file, "/AUTOMATE"});
    EXPECT_FALSE(f.window().automated());
    EXPECT_FALSE(f.exitCode.has_value());
    EXPECT_EQ(f.rows().count(), 1);
}

// ---- Command line, drops and the folder scan ----

TEST(Drops, ThreeFilesAtOnceThenTheFolderBehindTheWaitDialog) {
    ScriptedDialogs dialogs;
    Workspace ws;
    const QString a = ws.midi("a.mid"), b = ws.midi("b.KAR"), c = ws.midi("c.rmid");
    std::filesystem::create_directories(ws.dir.file("folder/sub"));
    WriteFakeMidi(ws.dir.file("folder/d.mid"));
    WriteFakeMidi(ws.dir.file("folder/sub/e.mid"));
    WriteFileBytes(ws.dir.file("folder/notes.txt"), "MThd but not a MIDI name");
    WriteFileBytes(ws.dir.file("folder/fake.mid"), "not MIDI at all");
    std::filesystem::create_directories(ws.dir.file("folder/x.mid"));  // a folder named like a file
    MainWindowFixture f([&](TConfig& cfg) { cfg.recurse = true; });
    Tmainform& w = f.window();
    w.show();

    int rowsWhileScanning = -1;
    bool waitShown = false;
    QTimer::singleShot(0, &w, [&] {
        rowsWhileScanning = f.rows().count();
        waitShown = w.waitForm()->isVisible();
    });
    const QString folder = QString::fromStdString(ws.dir.file("folder"));
    w.WMDropFiles({a, b, c, folder});

    EXPECT_EQ(rowsWhileScanning, 3);
    EXPECT_TRUE(waitShown);
    EXPECT_FALSE(w.waitForm()->isVisible());
    EXPECT_FALSE(ConversionRunning);
    EXPECT_TRUE(w.pendingFolders().isEmpty());
    QStringList names;
    for (int r = 0; r < f.rows().count(); ++r) names.append(f.rows().item(r).name);
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names.mid(0, 3), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(names.contains("d"));
    EXPECT_TRUE(names.contains("e"));
}

TEST(Drops, WithoutRecurseOnlyTheFolderItselfAndTwiceGivenFolderAddsOnce) {
    ScriptedDialogs dialogs;
    Workspace ws;
    std::filesystem::create_directories(ws.dir.file("folder/sub"));
    WriteFakeMidi(ws.dir.file("folder/d.mid"));
    WriteFakeMidi(ws.dir.file("folder/sub/e.mid"));
    MainWindowFixture f;
    const QString folder = QString::fromStdString(ws.dir.file("folder"));
    f.window().WMDropFiles({folder, folder, "/no/such/thing", QString::fromStdString(ws.font)});
    ASSERT_EQ(f.rows().count(), 1);
    EXPECT_EQ(f.rows().item(0).name, "d");
}

TEST(Drops, FilesFromOtherProgramsPassTheListToTheWindow) {
    ScriptedDialogs dialogs;
    Workspace ws;
    const QString a = ws.midi("a.mid");
    MainWindowFixture f;
    Tmainform& w = f.window();
    w.show();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a)});
    QWidget* listArea = w.list()->viewport();
    const QPoint at = listArea->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(listArea, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(listArea, &drop);
    QTest::qWait(50);
    ASSERT_EQ(f.rows().count(), 1);
    EXPECT_EQ(f.rows().item(0).path, a);
}

TEST(Scan, CancelKeepsWhatWasFound) {
    ScriptedDialogs dialogs;
    Workspace ws;
    std::filesystem::create_directories(ws.dir.file("many"));
    for (int i = 0; i < 300; ++i) WriteFakeMidi(ws.dir.file("many/" + std::to_string(i) + ".mid"));
    MainWindowFixture f;
    Tmainform& w = f.window();
    // Cancel is pressed while the fifth file found is being added (the list looks at each
    // file on the main thread, as the scan dialog's loop runs).
    int probed = 0;
    f.rows().setProbe([&](const QString& path) {
        if (++probed == 5) w.waitForm()->cancelButton()->click();
        return HeaderOnlyProbe(path);
    });
    w.WMDropFiles({QString::fromStdString(ws.dir.file("many"))});
    EXPECT_TRUE(CancelRequested);
    EXPECT_FALSE(ConversionRunning);
    // The five files found before the Cancel stay, the first of the folder in natural order.
    ASSERT_EQ(f.rows().count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.rows().item(i).name, QString::number(i)) << "row " << i;
        EXPECT_EQ(f.rows().item(i).path, QString::fromStdString(ws.dir.file("many/" + std::to_string(i) + ".mid")));
    }
    CancelRequested = false;
    ScanCancelRequested = false;
}

// Thousands of found files are shown in one go: the list does not repaint while the scan runs.
TEST(Scan, FiveThousandFilesRepaintOnce) {
    ScriptedDialogs dialogs;
    Workspace ws;
    std::filesystem::create_directories(ws.dir.file("big"));
    for (int i = 0; i < 5000; ++i) WriteFakeMidi(ws.dir.file("big/song" + std::to_string(i) + ".mid"));
    MainWindowFixture f;
    Tmainform& w = f.window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);

    // Rows on screen at each repaint of the list.
    struct PaintCounter : QObject {
        TFileListModel* rows = nullptr;
        std::vector<int> rowsAtPaint;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) rowsAtPaint.push_back(rows->count());
            return false;
        }
    } counter;
    counter.rows = &f.rows();
    w.list()->viewport()->installEventFilter(&counter);
    std::vector<int> duringScan;
    QObject::connect(&w, &Tmainform::scanFinished, &w, [&] { duringScan = counter.rowsAtPaint; });
    w.WMDropFiles({QString::fromStdString(ws.dir.file("big"))});
    EXPECT_EQ(f.rows().count(), 5000);
    // The window going inactive behind the scan dialog may repaint it once, with no rows;
    // no row appears before the scan has ended.
    EXPECT_LE(duringScan.size(), 1u);
    for (int shown : duringScan) EXPECT_EQ(shown, 0);
    QTest::qWait(50);
    const std::vector<int> after(counter.rowsAtPaint.begin() + static_cast<long>(duringScan.size()), counter.rowsAtPaint.end());
    ASSERT_GE(after.size(), 1u);
    EXPECT_LE(after.size(), 2u);
    EXPECT_EQ(after.front(), 5000);
}

}  // namespace
}  // namespace quavrel::test
