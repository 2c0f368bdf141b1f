// SPDX-License-Identifier: GPL-3.0-or-later
// Whole batches from the window: real MIDI files and a real SoundFont through the engine
// into real audio files, checked with FFmpeg's decoders; overwrite questions, Cancel, and
// an unattended run of the program itself.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <map>

#include "app/app_state.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/interrupt_notifier.h"
#include "app/progress_form.h"
#include "engine/formats_written.h"
#include "app/desktop_notification.h"
#include "gui_test_support.h"
#include "support/temp_dir.h"

namespace quavrel::test {
namespace {

// "codec,rate,channels" of the first audio stream, as ffprobe reads the file.
std::string Probe(const std::string& file) {
    std::string out;
    const int code = RunProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                                 "stream=codec_name,sample_rate,channels", "-of", "csv=p=0", file},
                                &out);
    if (code != 0) return "ffprobe failed";
    // The stream's line only: side data (ReplayGain from the tags) adds empty fields and lines.
    out = out.substr(0, out.find('\n'));
    while (!out.empty() && (out.back() == ',' || out.back() == '\r')) out.pop_back();
    return out;
}

struct BatchFixture : ::testing::Test {
    ScriptedDialogs dialogs;
    TempDir dir;
    std::string font = dir.file("sine.sf2");
    std::string out = dir.file("out");
    std::unique_ptr<MainWindowFixture> f;

    void SetUp() override {
        WriteSoundFont(font);
        std::filesystem::create_directories(out);
        std::filesystem::create_directories(dir.file("in/sub"));
    }
    void open(std::function<void(TConfig&)> more = {}) {
        f = std::make_unique<MainWindowFixture>(
            [this, more](TConfig& c) {
                c.soundfont = font;
                c.output = out;
                c.openfolder = false;
                if (more) more(c);
            },
            /*realProbe=*/true);
    }
    QString midi(const std::string& name, int seconds) {
        WriteMidiFile(dir.file(name), seconds);
        return QString::fromStdString(dir.file(name));
    }
    // Convert, closing the progress window with Ok once the batch has ended.
    void convertAndWait() { ASSERT_TRUE(ConvertAndWait(f->window())); }
};

TEST_F(BatchFixture, CheckedRowsBecomeRealFilesInListOrder) {
    open([](TConfig& c) { c.codec = fmtWAV; });
    Tmainform& w = f->window();
    w.addfile(midi("in/one.mid", 2));
    w.addfile(midi("in/two.kar", 1));
    w.addfile(midi("in/three.mid", 1));
    f->rows().setChecked(2, false);
    convertAndWait();

    EXPECT_EQ(Probe(out + "/one.wav"), "pcm_s16le,44100,2");
    EXPECT_TRUE(DecodesCleanly(out + "/two.wav"));
    EXPECT_FALSE(std::filesystem::exists(out + "/three.wav"));
    EXPECT_EQ(f->rows().item(0).status, "Done!");
    EXPECT_EQ(f->rows().item(1).status, "Done!");
    EXPECT_EQ(f->rows().item(2).status, "Ready");
    EXPECT_EQ(f->rows().checkedCount(), 0);  // finished rows are unticked
    const QString log = w.progressForm()->logText();
    EXPECT_TRUE(log.contains("Processed 2 file(s).")) << log.toStdString();
    EXPECT_TRUE(log.contains("Failed to convert 0 file(s).")) << log.toStdString();
    // The SoundFont the batch rendered with, by its file and its own name.
    const std::string fontLine = "SoundFont: " + std::filesystem::canonical(font).string() + " (\"Quavrel Test Sine\")";
    EXPECT_TRUE(log.contains(QString::fromStdString(fontLine))) << log.toStdString();
    EXPECT_EQ(w.progressForm()->cancelCaption(), "Ok");
    EXPECT_FALSE(ConversionRunning);
}

// The same rows with one worker and with two: every row ends "Done!", the progress window
// showed a row per worker, and the files are byte for byte the same.
TEST_F(BatchFixture, TwoWorkersWriteTheFilesOneWorkerWrites) {
    const char* names[] = {"a", "b", "c", "d"};
    const int seconds[] = {3, 1, 2, 1};
    std::map<std::string, std::string> written[2];
    for (int jobs : {1, 2}) {
        SCOPED_TRACE(jobs);
        open([jobs](TConfig& c) {
            c.codec = fmtMP3;
            c.jobs = jobs;
        });
        Tmainform& w = f->window();
        for (int i = 0; i < 4; ++i) w.addfile(midi(std::string("in/") + names[i] + ".mid", seconds[i]));
        convertAndWait();
        EXPECT_EQ(w.progressForm()->workerRows(), jobs == 1 ? 0 : 2);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f->rows().item(i).status, "Done!") << names[i];
            EXPECT_FALSE(f->rows().isChecked(i));
            const std::string file = out + "/" + names[i] + ".mp3";
            EXPECT_EQ(Probe(file), "mp3,44100,2");
            written[jobs - 1][names[i]] = ReadFileBytes(file);
            std::filesystem::remove(file);
        }
        EXPECT_TRUE(w.progressForm()->logText().contains("Processed 4 file(s).")) << w.progressForm()->logText().toStdString();
        f.reset();  // one window, and one audio engine, at a time
    }
    EXPECT_TRUE(written[0] == written[1]) << "two workers wrote other bytes than one";
}

// Cancel with two files in progress stops both; the row no worker reached stays ticked.
TEST_F(BatchFixture, CancelStopsEveryWorker) {
    open([](TConfig& c) {
        c.codec = fmtOGG;
        c.jobs = 2;
    });
    Tmainform& w = f->window();
    w.addfile(midi("in/long1.mid", 600));
    w.addfile(midi("in/long2.mid", 600));
    w.addfile(midi("in/next.mid", 1));
    ASSERT_TRUE(ConvertAndCancelWhen(w, [&] {
        return f->rows().item(0).status == "Processing..." && f->rows().item(1).status == "Processing...";
    }));
    for (int row : {0, 1}) EXPECT_EQ(f->rows().item(row).status, "Canceled") << row;
    EXPECT_FALSE(std::filesystem::exists(out + "/long1.ogg"));
    EXPECT_FALSE(std::filesystem::exists(out + "/long2.ogg"));
    // Never reached: said so, and still ticked for the next Convert.
    EXPECT_EQ(f->rows().item(2).status, "Canceled");
    EXPECT_FALSE(f->rows().whyOf(2).isEmpty());
    EXPECT_TRUE(f->rows().isChecked(2));
    EXPECT_EQ(w.progressForm()->logText().count("Conversion canceled for: "), 2);
}

// SIGTERM (a session's end, `kill`) while the window converts: the batch is cancelled as
// Cancel would, the unfinished output goes, and the window closes as a user's close does,
// with the settings saved.
TEST_F(BatchFixture, InterruptDuringABatchCancelsItAndClosesTheWindow) {
    open([](TConfig& c) {
        c.codec = fmtWAV;
        c.checkupdates = false;
    });
    Tmainform& w = f->window();
    w.Run({});  // installs the signal handling as the program does
    w.addfile(midi("in/long.mid", 600));
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (f->rows().item(0).status == "Processing..." && w.progressForm()->isVisible()) {
            poll.stop();
            ::raise(SIGTERM);
        }
    });
    poll.start(5);
    QSignalSpy finished(&w, &Tmainform::batchFinished);
    w.Convert();
    if (finished.isEmpty()) {
        ASSERT_TRUE(finished.wait(240000));
    }
    QTest::qWait(20);
    EXPECT_EQ(f->rows().item(0).status, "Canceled");
    EXPECT_EQ(f->exitCode.value_or(-1), InterruptedExitCode);
    EXPECT_TRUE(SettingsWereSaved());
    EXPECT_TRUE(std::filesystem::is_empty(out)) << "no output, no temporary";
    CancelRequested = false;
    ScanCancelRequested = false;
}

TEST_F(BatchFixture, EncodersAndKeptFolderStructure) {
    open([](TConfig& c) {
        c.codec = fmtFLAC;
        c.flacsamplerate = 5;  // 22050
        c.flacmode = 2;        // mono
    });
    Tmainform& w = f->window();
    w.keepFoldersBox()->click();
    w.addfile(midi("in/a.mid", 1));
    w.addfile(midi("in/sub/b.mid", 1));
    convertAndWait();
    EXPECT_EQ(Probe(out + "/a.flac"), "flac,22050,1");
    EXPECT_EQ(Probe(out + "/sub/b.flac"), "flac,22050,1");
    // flac's own decoder checks the stream (scripts/setup installs it; -1 when it is missing).
    EXPECT_EQ(RunProgram({"flac", "-t", "-s", out + "/sub/b.flac"}), 0);
    EXPECT_TRUE(w.config().keepfolder);
}

TEST_F(BatchFixture, ExistingOutputAsksAndNoLeadsToTheSaveDialog) {
    open([](TConfig& c) {
        c.codec = fmtMP3;
        c.askoverwrite = true;
    });
    Tmainform& w = f->window();
    WriteFileBytes(out + "/song.mp3", "old");
    w.addfile(midi("in/song.mid", 1));
    dialogs.answers.push_back(MsgResult::No);
    dialogs.saveAnswers.push_back(QString::fromStdString(out + "/renamed.mp3"));
    convertAndWait();
    // The question as it always read, then the file it is about.
    EXPECT_TRUE(dialogs.texts().contains("This file already exists. Overwrite?\n" + QString::fromStdString(out) +
                                         "/song.mp3"))
        << dialogs.texts().join("|").toStdString();
    // The save dialog opens in the output's folder with its own name filled in.
    ASSERT_EQ(dialogs.saveStarts.size(), 1u);
    EXPECT_EQ(dialogs.saveStarts[0], QString::fromStdString(out + "/song.mp3"));
    EXPECT_EQ(ReadFileBytes(out + "/song.mp3"), "old");
    EXPECT_EQ(Probe(out + "/renamed.mp3"), "mp3,44100,2");
    EXPECT_EQ(f->rows().item(0).status, "Done!");
}

// Two workers and three existing outputs: the questions come one at a time (never two
// boxes at once), and "Yes to All" answers the rest of the batch.
TEST_F(BatchFixture, OneQuestionAtATimeAndYesToAllAnswersTheRest) {
    open([](TConfig& c) {
        c.codec = fmtWAV;
        c.askoverwrite = true;
        c.jobs = 2;
    });
    Tmainform& w = f->window();
    for (const char* name : {"a", "b", "c"}) {
        WriteFileBytes(out + "/" + name + ".wav", "old");
        w.addfile(midi(std::string("in/") + name + ".mid", 1));
    }
    int open = 0, most = 0;
    dialogs.onMessage = [&](const ShownMessage&) {
        most = std::max(most, ++open);
        QTest::qWait(200);  // while this box is up, the other worker's question must wait
        --open;
    };
    dialogs.answers.push_back(MsgResult::YesToAll);
    convertAndWait();
    dialogs.onMessage = nullptr;
    EXPECT_EQ(most, 1);
    EXPECT_EQ(dialogs.texts().filter(QRegularExpression("^This file already exists. Overwrite\\?\n")).size(), 1)
        << dialogs.texts().join("|").toStdString();
    for (const char* name : {"a", "b", "c"}) EXPECT_TRUE(DecodesCleanly(out + "/" + name + ".wav")) << name;
    EXPECT_TRUE(dialogs.saveStarts.empty());
}

// "No to All" keeps every existing output and asks for no other name.
TEST_F(BatchFixture, NoToAllKeepsEveryExistingOutput) {
    open([](TConfig& c) {
        c.codec = fmtWAV;
        c.askoverwrite = true;
    });
    Tmainform& w = f->window();
    for (const char* name : {"a", "b"}) {
        WriteFileBytes(out + "/" + name + ".wav", "old");
        w.addfile(midi(std::string("in/") + name + ".mid", 1));
    }
    dialogs.answers.push_back(MsgResult::NoToAll);
    convertAndWait();
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.saveStarts.empty());
    for (const char* name : {"a", "b"}) EXPECT_EQ(ReadFileBytes(out + "/" + name + ".wav"), "old");
    // Kept files are counted as kept, each named in the log; nothing was rendered, so the
    // figures show no speed.
    for (int row = 0; row < 2; ++row) EXPECT_EQ(f->rows().item(row).status, "Canceled");
    const QString log = w.progressForm()->logText();
    EXPECT_TRUE(log.contains("Kept, output exists: " + QString::fromStdString(dir.file("in/a.mid")))) << log.toStdString();
    EXPECT_TRUE(log.contains("Kept, output exists: " + QString::fromStdString(dir.file("in/b.mid"))));
    EXPECT_TRUE(log.contains("Failed to convert 0 file(s)."));
    EXPECT_TRUE(log.contains("Kept 2 file(s): output exists."));
    EXPECT_FALSE(w.progressForm()->figuresText().contains("realtime")) << w.progressForm()->figuresText().toStdString();
    EXPECT_EQ(BatchNoteFor(0, 0, false, 2).body, "0 file(s) converted, 2 kept (output exists)");
}

// A folder nobody can write into (no file can be made in /proc, not even by root): each
// file fails on its row with the cause and the fix, the summary and the failure list count
// them, and the folder is asked about once for the batch, not once per file.
TEST_F(BatchFixture, UnwritableFolderFailsEveryFileAndIsAskedAboutOnce) {
    open([](TConfig& c) {
        c.codec = fmtWAV;
        c.output = "/proc";
        c.jobs = 1;
    });
    Tmainform& w = f->window();
    for (const char* name : {"a", "b", "c"}) w.addfile(midi(std::string("in/") + name + ".mid", 1));
    dialogs.answers.push_back(MsgResult::No);  // do not stop the batch
    convertAndWait();
    const auto asked = std::count_if(dialogs.messages.begin(), dialogs.messages.end(), [](const ShownMessage& m) {
        return m.text.contains("Stop the batch?");
    });
    EXPECT_EQ(asked, 1) << dialogs.texts().join(" | ").toStdString();
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(f->rows().item(row).status, "Failed!") << row;
        EXPECT_TRUE(f->rows().whyOf(row).contains("Cannot create a file in the folder of")) << row;
        EXPECT_TRUE(f->rows().whyOf(row).contains("Choose another output folder")) << row;
    }
    const QString log = w.progressForm()->logText();
    EXPECT_TRUE(log.contains("Failed to convert 3 file(s).")) << log.toStdString();
    EXPECT_TRUE(log.contains("Conversion failed for: " + QString::fromStdString(dir.file("in/c.mid"))));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("3 file(s) could not be converted:"));
    EXPECT_EQ(BatchNoteFor(0, 3, false).body, "0 file(s) converted, 3 failed");
}

// A second start hands files and a folder over while a batch runs: the files join the list
// and wait for the next Convert, the folder is searched once the batch has ended; the
// progress window and the status bar say so.
TEST_F(BatchFixture, FilesHandedOverDuringABatchWaitForTheNextConvert) {
    open([](TConfig& c) { c.codec = fmtWAV; });
    Tmainform& w = f->window();
    w.addfile(midi("in/running.mid", 3 * 3600));
    std::filesystem::create_directories(dir.file("later/folder"));
    const QString later = midi("later/late.mid", 1);
    midi("later/folder/found.mid", 1);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (f->rows().item(0).status != "Processing..." || !w.progressForm()->isVisible()) return;
        poll.stop();
        w.HandedOver({later, QString::fromStdString(dir.file("later/folder"))});
        w.progressForm()->cancelButton()->click();  // the running file need not end for this
    });
    poll.start(5);
    QSignalSpy scanned(&w, &Tmainform::scanFinished);
    convertAndWait();
    ASSERT_GE(f->rows().count(), 2);
    EXPECT_EQ(f->rows().item(1).path, later);
    EXPECT_EQ(f->rows().item(1).status, "Ready");
    EXPECT_TRUE(f->rows().isChecked(1)) << "ticked for the next Convert";
    const QString log = w.progressForm()->logText();
    EXPECT_TRUE(log.contains("Handed over during the conversion: 1 file(s) added, waiting for the next Convert."))
        << log.toStdString();
    EXPECT_TRUE(log.contains("1 folder(s) handed over: searched when the conversion has ended."));
    if (scanned.isEmpty()) {
        ASSERT_TRUE(scanned.wait(60000));
    }
    ASSERT_EQ(f->rows().count(), 3);
    EXPECT_EQ(f->rows().item(2).name, "found");
    EXPECT_FALSE(std::filesystem::exists(out + "/late.wav")) << "not part of the running batch";
}

TEST_F(BatchFixture, CancelStopsTheFileAndRowsStayUntilTheThreadEnds) {
    open([](TConfig& c) { c.codec = fmtOGG; });
    Tmainform& w = f->window();
    w.addfile(midi("in/long.mid", 600));
    w.addfile(midi("in/next.mid", 1));
    w.addfile(midi("in/unticked.mid", 1));
    f->rows().setStatus(1, "Done!");  // as an earlier run left it
    f->rows().setChecked(2, false);
    // Cancel as soon as the first file is being converted.
    QTimer poll;
    QString waitingMeanwhile, untickedMeanwhile;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] {
        if (f->rows().item(0).status == "Processing..." && w.progressForm()->isVisible()) {
            waitingMeanwhile = f->rows().item(1).status;
            untickedMeanwhile = f->rows().item(2).status;
            poll.stop();
            w.progressForm()->cancelButton()->click();
        }
    });
    poll.start(5);
    QSignalSpy finished(&w, &Tmainform::batchFinished);
    w.Convert();  // returns when Cancel closed the window, before the thread has ended
    ASSERT_TRUE(ConversionRunning);
    w.list()->selectAll();
    w.DeleteSelected();  // refused while the thread finishes its file
    w.Clear();
    EXPECT_EQ(f->rows().count(), 3);
    EXPECT_EQ(dialogs.texts().count("Operation in progress. Please wait..."), 2);
    w.Convert();  // and no second batch beside it
    EXPECT_TRUE(dialogs.texts().contains("Conversion already started"));
    EXPECT_FALSE(w.close());
    if (finished.isEmpty()) {
        ASSERT_TRUE(finished.wait(240000));
    }
    EXPECT_EQ(f->rows().item(0).status, "Canceled");
    EXPECT_FALSE(std::filesystem::exists(out + "/long.ogg"));  // no partial file left
    // During the run the ticked row waited (not the earlier run's "Done!"); the batch never
    // reached it, so it says "Canceled" and keeps its tick. The unticked row was left alone.
    EXPECT_EQ(waitingMeanwhile, "Waiting");
    EXPECT_EQ(f->rows().item(1).status, "Canceled");
    EXPECT_TRUE(f->rows().isChecked(1));
    EXPECT_EQ(untickedMeanwhile, "Ready");
    EXPECT_EQ(f->rows().item(2).status, "Ready");
    EXPECT_TRUE(w.progressForm()->logText().contains("Conversion canceled for: "));
    CancelRequested = false;
    ScanCancelRequested = false;
}

TEST_F(BatchFixture, FileThatCannotBeCreatedIsShownAndTheBatchGoesOn) {
    open([](TConfig& c) { c.codec = fmtWAV; });
    Tmainform& w = f->window();
    w.addfile(midi("in/blocked.mid", 1));
    w.addfile(midi("in/ok.mid", 1));
    std::filesystem::create_directories(out + "/blocked.wav");  // a folder where the file should go
    dialogs.messages.clear();
    convertAndWait();
    // The writer could not be had: the error is shown, and the file failed: its row, the
    // log and the summary say so.
    ASSERT_EQ(dialogs.messages.size(), 2u) << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.messages[0].caption, "Quavrel");
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dialogs.messages[1].text.startsWith("1 file(s) could not be converted:")) << "the summary names it";
    EXPECT_EQ(f->rows().item(0).status, "Failed!");
    EXPECT_FALSE(f->rows().isChecked(0));
    EXPECT_EQ(f->rows().item(1).status, "Done!");
    EXPECT_TRUE(DecodesCleanly(out + "/ok.wav"));
    EXPECT_TRUE(w.progressForm()->logText().contains("Conversion failed for: " + QString::fromStdString(dir.file("in/blocked.mid"))))
        << w.progressForm()->logText().toStdString();
    EXPECT_TRUE(w.progressForm()->logText().contains("Failed to convert 1 file(s)."));
}

TEST_F(BatchFixture, FailedFileIsLoggedWithItsReasonOnTheRow) {
    open([](TConfig& c) { c.codec = fmtAPE; });
    Tmainform& w = f->window();
    const QString broken = midi("in/changed.mid", 1);
    w.addfile(broken);
    w.addfile(midi("in/fine.mid", 1));
    WriteFileBytes(dir.file("in/changed.mid"), "no longer a MIDI file");  // changed after it was listed
    convertAndWait();
    EXPECT_EQ(f->rows().item(0).status, "Failed!");
    EXPECT_FALSE(f->rows().isChecked(0));
    const QString why = f->rows().index(0, TFileListModel::ColStatus).data(Qt::ToolTipRole).toString();
    EXPECT_FALSE(why.isEmpty());
    // After the progress window has closed, the reason is readable in the status bar too.
    w.list()->setCurrentIndex(f->rows().index(1, 0));
    w.list()->setCurrentIndex(f->rows().index(0, 0));
    EXPECT_TRUE(w.statusBar()->currentMessage().contains(why)) << w.statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(std::filesystem::exists(out + "/changed.ape"));
    EXPECT_EQ(f->rows().item(1).status, "Done!");
    EXPECT_EQ(Probe(out + "/fine.ape"), "ape,44100,2");
    EXPECT_TRUE(w.progressForm()->logText().contains("Conversion failed for: " + broken));
    EXPECT_TRUE(w.progressForm()->logText().contains("Failed to convert 1 file(s)."));
}

// A source that broke after it was listed, with two formats to write: the cause is the
// source's, so the row and the log name the source and the cause, never an output file.
TEST_F(BatchFixture, BrokenSourceIsNamedWithItsCauseNotAnOutput) {
    open([](TConfig& c) {
        c.codec = fmtWAV;
        c.alsowrite = WithAlsoWrite(c.alsowrite, fmtFLAC, true);
    });
    Tmainform& w = f->window();
    const QString broken = midi("in/gone.mid", 1);
    w.addfile(broken);
    std::filesystem::remove(dir.file("in/gone.mid"));  // vanished after it was listed
    convertAndWait();
    EXPECT_EQ(f->rows().item(0).status, "Failed!");
    const QString why = f->rows().whyOf(0);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(why.contains(QString::fromStdString(out))) << why.toStdString();
    const QString log = w.progressForm()->logText();
    EXPECT_TRUE(log.contains("Conversion failed for: " + broken + ": " + why)) << log.toStdString();
    // The summary after the window closed says the same.
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.contains(broken)) << dialogs.messages.back().text.toStdString();
}

}  // namespace
}  // namespace quavrel::test
