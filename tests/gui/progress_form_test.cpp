// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window: progress messages, the start and end of a batch, Cancel, and the
// taskbar progress it drives.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/app_state.h"
#include "app/progress_form.h"
#include "app/task_progress_bar.h"
#include "gui_test_support.h"

namespace quavrel::test {
namespace {

// One call of the publisher as the fixture keeps it. The callback's third argument is dropped, so
// only the state and the position are recorded.
struct Published {
    unsigned char state;
    int position;
};

struct ProgressFixture : ::testing::Test {
    // A window closed by an earlier test leaves the cancel flags raised (it stops its threads).
    ProgressFixture() {
        CancelRequested = false;
        ScanCancelRequested = false;
    }
    ScriptedDialogs dialogs;
    std::vector<Published> published;
    TWin7TaskProgressBar taskbar{[this](unsigned char state, int position, int) { published.push_back({state, position}); }};
    TProgressForm form{&taskbar};
};

// The first two numbers are the percentages passed to convProgress; the other fields are what the
// form and the taskbar must show afterwards.
struct MessageCase {
    int file, overall;
    int currentBar, overallBar;
    const char* label;
    bool taskbarVisible;
};

// GoogleTest finds this by argument-dependent lookup and prints it in failure messages, so it has
// to stay in the namespace of MessageCase.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << "(" << c.file << ", " << c.overall << ")"; }

class ProgressMessages : public ProgressFixture, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ProgressMessages, BarsShowOneLessThanThePercentage) {
    const MessageCase& c = GetParam();
    // Moves the bars and the taskbar away from their start values first. Without this a
    // convProgress that did nothing would pass the (0, 0) case.
    form.convProgress(50, 50);
    form.convProgress(c.file, c.overall);
    EXPECT_EQ(form.currentValue(), c.currentBar);
    EXPECT_EQ(form.overallValue(), c.overallBar);
    EXPECT_EQ(form.overallText(), c.label);
    EXPECT_EQ(taskbar.visible(), c.taskbarVisible);
    EXPECT_EQ(taskbar.state(), c.taskbarVisible ? TWin7TaskProgressBar::StateNormal : TWin7TaskProgressBar::StateNone);
    // The taskbar gets the plain percentage: for 12 it holds 12 while the overall bar stands at
    // 11. The position is compared only for a visible entry.
    if (c.taskbarVisible) {
        EXPECT_EQ(taskbar.position(), c.overall);
    }
}

// The bar value stops at 0, so 0% and 1% both give 0 and only the label and the taskbar tell them
// apart. The taskbar entry is hidden at both ends, 0 and 100.
INSTANTIATE_TEST_SUITE_P(Progress, ProgressMessages, ::testing::Values(
    MessageCase{37, 12, 36, 11, "Overall Progress (12%)", true},
    MessageCase{0, 0, 0, 0, "Overall Progress (0%)", false},
    MessageCase{100, 100, 99, 99, "Overall Progress (100%)", false},  // hidden although complete
    MessageCase{1, 1, 0, 0, "Overall Progress (1%)", true}));

TEST_F(ProgressFixture, BatchStartAndEndWriteTheLabelsAndLog) {
    form.BatchStarted(nullptr);
    // No brackets here, unlike the "(0%)" that convProgress writes: the start of a batch has a
    // label text of its own.
    EXPECT_EQ(form.overallText(), "Overall Progress 0%");
    EXPECT_EQ(form.fileText(), "Current File:");
    EXPECT_EQ(form.cancelCaption(), "Cancel");
    EXPECT_TRUE(form.logText().startsWith("Conversion started at: "));

    form.setFileLabel("Current File: /music/a.mid");
    EXPECT_EQ(form.fileText(), "Current File: /music/a.mid");
    // Empties both bars, so the 100 expected below can only come from BatchFinished.
    form.convProgress(0, 0);
    form.BatchFinished(3, 1);
    EXPECT_EQ(form.cancelCaption(), "Ok");
    EXPECT_EQ(form.overallText(), "Overall Progress (100%)");
    // A batch that ran to its end leaves full bars, not empty ones under "100%".
    EXPECT_EQ(form.currentValue(), 100);
    EXPECT_EQ(form.overallValue(), 100);
    const QStringList log = form.logText().split('\n');
    // Start, finish, processed and failed make four lines. ASSERT ends the test here if some are
    // missing, before the indexing below reads past the list.
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[1].startsWith("Conversion finished at: "));
    EXPECT_EQ(log[2], "Processed 3 file(s).");
    EXPECT_EQ(log[3], "Failed to convert 1 file(s).");

    form.BatchStarted(nullptr);  // the next batch starts with a fresh log
    EXPECT_EQ(form.logText().split('\n').size(), 1);
}

TEST_F(ProgressFixture, SeveralWorkersShowARowPerFileInProgress) {
    form.BatchStarted(nullptr);
    const int oneWorkerHeight = form.height();
    EXPECT_EQ(form.workerRows(), 0) << "one worker: the current file above its bar, as before";

    form.BatchStarted(nullptr, 3);
    ASSERT_EQ(form.workerRows(), 3);
    EXPECT_GT(form.height(), oneWorkerHeight) << "the list grows with the workers";
    form.fileStarted(4, "Current File: /music/four.mid");
    form.fileStarted(7, "Current File: /music/seven.mid");
    form.fileProgress(7, 51);
    form.fileProgress(4, 20);
    EXPECT_EQ(form.workerText(0), "four.mid");
    EXPECT_EQ(form.workerText(1), "seven.mid");
    EXPECT_EQ(form.workerValue(0), 19) << "one less than the percentage, as the file bar";
    EXPECT_EQ(form.workerValue(1), 50);
    EXPECT_EQ(form.workerValue(2), 0);

    // A file that ends frees its row for the next file, showing how it ended until then;
    // the others keep theirs.
    form.fileEnded(4, "Failed!");
    form.fileProgress(4, 90);  // a late post for the ended file moves nothing
    EXPECT_EQ(form.workerValue(0), 19) << "a failed file's bar stays where it stopped";
    EXPECT_EQ(form.workerBarText(0), "Failed!");
    form.fileStarted(8, "Current File: /music/eight.mid");
    EXPECT_EQ(form.workerText(0), "eight.mid");
    EXPECT_EQ(form.workerText(1), "seven.mid");
    EXPECT_EQ(form.workerValue(1), 50);
    form.fileEnded(7, "Done!");
    EXPECT_EQ(form.workerText(1), "seven.mid");
    EXPECT_EQ(form.workerValue(1), 100) << "a done file's row is full, not empty";
    EXPECT_EQ(form.workerBarText(1), "Done!");

    form.BatchStarted(nullptr, 2);  // the next batch: fresh rows
    ASSERT_EQ(form.workerRows(), 2);
    EXPECT_EQ(form.workerText(0), "");
    form.BatchStarted(nullptr, 1);
    EXPECT_EQ(form.workerRows(), 0);
    EXPECT_EQ(form.height(), oneWorkerHeight);
}

TEST_F(ProgressFixture, FiguresCountTheFilesAndTheSpeed) {
    // Two workers, four files and 600 seconds of music in all.
    form.BatchStarted(nullptr, 2, 4, 600.0);
    EXPECT_TRUE(form.figuresText().startsWith("File 0 of 4")) << form.figuresText().toStdString();
    form.fileStarted(0, "Current File: /music/a.mid");
    form.fileStarted(1, "Current File: /music/b.mid");
    // The count follows the files started, not those finished: two starts give "File 2".
    EXPECT_TRUE(form.figuresText().startsWith("File 2 of 4")) << form.figuresText().toStdString();
    // Lets more than a second pass, so that there is an elapsed time to divide by. The check for
    // "elapsed 0:0" leaves the last digit open, which allows a slow machine up to nine seconds.
    QTest::qWait(1100);
    form.convProgress(10, 50);
    form.fileProgress(1, 37);
    EXPECT_EQ(form.workerValue(1), 36);
    EXPECT_EQ(form.findChildren<QProgressBar*>().size() >= 2, true);
    form.BatchFinished(4, 0);
    const QString figures = form.figuresText();
    EXPECT_TRUE(figures.startsWith("File 4 of 4")) << figures.toStdString();
    EXPECT_TRUE(figures.contains("elapsed 0:0")) << figures.toStdString();
    // 300 s of music in about a second: far faster than real time.
    EXPECT_TRUE(figures.contains(QRegularExpression("\\d+\\.\\dx realtime"))) << figures.toStdString();
}

// Cancel during a batch asks first; No keeps the batch running and the window open.
TEST_F(ProgressFixture, CancellingARunningBatchAsksFirst) {
    form.BatchStarted(nullptr);
    form.show();
    // Serves the first question only. Escape below finds the queue empty and gets the default
    // answer.
    dialogs.answers.push_back(MsgResult::No);
    form.cancelButton()->click();
    EXPECT_FALSE(CancelRequested);
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Cancel the conversion?"));
    QTest::keyClick(&form, Qt::Key_Escape);  // Escape asks as well
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(CancelRequested);  // answered Yes (the default of the script)
    EXPECT_FALSE(form.isVisible());
    // Both flags live outside the fixture and outlast it, so they are reset for the tests that
    // follow.
    CancelRequested = false;
    ScanCancelRequested = false;
}

TEST_F(ProgressFixture, CancelSetsBothFlagsAndClosesAlsoAsOk) {
    for (const char* caption : {"Cancel", "Ok"}) {
        // Cleared in each round, otherwise the "Ok" round would pass on the flags left by the
        // "Cancel" round.
        CancelRequested = false;
        ScanCancelRequested = false;
        form.BatchStarted(nullptr);
        if (QString(caption) == "Ok") form.BatchFinished(1, 0);
        form.show();
        form.cancelButton()->click();
        EXPECT_TRUE(CancelRequested) << caption;
        EXPECT_TRUE(ScanCancelRequested) << caption;
        EXPECT_FALSE(form.isVisible()) << caption;
    }
    CancelRequested = false;
    ScanCancelRequested = false;
}

TEST(TaskProgressBar, WithoutTheDesktopEveryCallIsHarmless) {
    TWin7TaskProgressBar inert{TWin7TaskProgressBar::Publisher{}};
    EXPECT_FALSE(inert.active());
    inert.SetVisible(true);
    inert.SetPosition(40);
    EXPECT_TRUE(inert.visible());
    // 10 is the position a new bar starts with, so the 40 above was not taken over.
    EXPECT_EQ(inert.position(), 10);  // positions are kept only where they are shown
    EXPECT_EQ(inert.state(), TWin7TaskProgressBar::StateNormal);
    inert.SetVisible(false);
    EXPECT_EQ(inert.state(), TWin7TaskProgressBar::StateNone);
}

TEST(TaskProgressBar, StartsHiddenAndClearsItsEntryWhenDestroyed) {
    // Declared outside the inner block because the callback holds it by reference and is still
    // called while the bar is being destroyed.
    std::vector<unsigned char> states;
    {
        TWin7TaskProgressBar bar{[&](unsigned char state, int, int) { states.push_back(state); }};
        EXPECT_FALSE(bar.visible());
        EXPECT_EQ(bar.maximum(), 100);
        EXPECT_EQ(bar.position(), 10);
        EXPECT_EQ(bar.state(), TWin7TaskProgressBar::StateNone);
    }
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), TWin7TaskProgressBar::StateNone);
}

// A batch moves the position far more often than a desktop needs to hear it: within one
// interval only the first position goes out, the newest follows when the interval is over,
// and a change of state (hidden at the end) goes at once and cancels what was pending.
TEST(TaskProgressBar, PositionsAreThrottledAndTheEndAlwaysArrives) {
    std::vector<Published> sent;
    const auto record = [&](unsigned char state, int position, int) { sent.push_back({state, position}); };
    {
        TWin7TaskProgressBar bar{record, /*minIntervalMs=*/3600 * 1000};  // no interval ends in this test
        sent.clear();
        bar.SetVisible(true);
        for (int p = 1; p < 100; ++p) bar.SetPosition(p);
        ASSERT_EQ(sent.size(), 1u) << "the state change only; the positions wait for the interval";
        EXPECT_EQ(sent[0].state, TWin7TaskProgressBar::StateNormal);
        bar.SetVisible(false);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].state, TWin7TaskProgressBar::StateNone);
    }
    EXPECT_EQ(sent.back().state, TWin7TaskProgressBar::StateNone);

    // With a short interval the newest position arrives by itself once it is over.
    sent.clear();
    TWin7TaskProgressBar bar{record, /*minIntervalMs=*/50};
    bar.SetVisible(true);
    bar.SetPosition(5);  // right after the state change: waits
    bar.SetPosition(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent.empty() && sent.back().position == 7; }, 10000));
    const std::size_t before = sent.size();
    bar.SetPosition(7);  // what the desktop already has is not sent again
    QTest::qWait(100);
    EXPECT_EQ(sent.size(), before);
}

}  // namespace
}  // namespace quavrel::test
