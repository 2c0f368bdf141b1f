// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/progress_form.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/engine_texts.h"
#include "app/elided_label.h"
#include "app/task_progress_bar.h"

namespace quavrel {

namespace {

QProgressBar* MakeBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setFormat(QString());
    bar->setMinimumHeight(17);
    return bar;
}

QString LongTimeNow() { return QLocale().toString(QTime::currentTime(), QLocale::LongFormat); }

// Whole seconds as h:mm:ss, or m:ss under an hour.
QString Clock(qint64 seconds) {
    const qint64 h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
    const QString mmss = QStringLiteral("%1:%2").arg(m, h ? 2 : 1, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return h ? QStringLiteral("%1:").arg(h) + mmss : mmss;
}

// The bar shows its own percentage as text (its value may be one less, as the window
// always showed it).
void ShowPercent(QProgressBar* bar, int percent) {
    bar->setFormat(QLocale().toString(std::clamp(percent, 0, 100)) + QLocale().percent());
}

}  // namespace

TProgressForm::TProgressForm(TWin7TaskProgressBar* taskbar, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), taskbar_(taskbar) {
    setWindowTitle(tr("Progress..."));
    setModal(true);

    FileLabel = new TElidedLabel(this);
    FileLabel->setFullText(tr("Current File:"));
    CurrentProgress = MakeBar(this);
    OverallLabel = new QLabel(tr("Overall Progress"), this);
    OverallProgress = MakeBar(this);
    FiguresLabel = new QLabel(this);
    FiguresLabel->setObjectName(QStringLiteral("figures"));
    workersBox_ = new QWidget(this);
    auto* workersColumn = new QVBoxLayout(workersBox_);
    workersColumn->setContentsMargins(0, 0, 0, 0);
    workersBox_->hide();
    LogLabel = new QLabel(tr("Conversion Log"), this);
    LogMemo = new QPlainTextEdit(this);
    LogMemo->setReadOnly(true);
    // Long paths wrap inside the window instead of running past its edge.
    LogMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MinButton = new QPushButton(tr("Minimize"), this);
    CancelButton = new QPushButton(tr("Cancel"), this);
    MinButton->setMinimumWidth(75);
    CancelButton->setMinimumWidth(75);
    MinButton->setAutoDefault(false);
    CancelButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(FileLabel);
    layout->addWidget(CurrentProgress);
    layout->addWidget(workersBox_);
    layout->addSpacing(2);
    layout->addWidget(OverallLabel);
    layout->addWidget(OverallProgress);
    layout->addWidget(FiguresLabel);
    layout->addSpacing(2);
    layout->addWidget(LogLabel);
    layout->addWidget(LogMemo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MinButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    setSizeGripEnabled(true);  // the log may be made larger
    resize(435, 234 + FiguresLabel->sizeHint().height() + layout->spacing());
    singleWorkerSize_ = size();
    CancelButton->setFocus();

    connect(CancelButton, &QPushButton::clicked, this, &TProgressForm::CancelButtonClick);
    connect(MinButton, &QPushButton::clicked, this, &TProgressForm::MinButtonClick);
    figuresTimer_.setInterval(1000);
    connect(&figuresTimer_, &QTimer::timeout, this, &TProgressForm::updateFigures);
}

void TProgressForm::BatchStarted(const QWidget* mainWindow, int workers, int files, double audioSeconds) {
    running_ = true;
    files_ = files;
    filesStarted_ = 0;
    audioSeconds_ = audioSeconds;
    overallPercent_ = 0;
    rendered_ = false;
    clock_.start();
    figuresTimer_.start();
    CurrentProgress->setFormat(QString());
    OverallProgress->setFormat(QString());
    slots_.clear();
    workerRows_.reset();
    const bool single = workers <= 1;
    FileLabel->setVisible(single);
    CurrentProgress->setVisible(single);
    workersBox_->setVisible(!single);
    if (!single) {
        // One compact row per worker: the file's name, then its bar.
        workerRows_ = std::make_unique<QWidget>(workersBox_);
        auto* grid = new QGridLayout(workerRows_.get());
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        for (int i = 0; i < workers; ++i) {
            WorkerSlot slot{new TElidedLabel(workerRows_.get()), MakeBar(workerRows_.get())};
            slot.name->setObjectName(QStringLiteral("worker%1").arg(i));
            grid->addWidget(slot.name, i, 0);
            grid->addWidget(slot.bar, i, 1);
            slots_.push_back(slot);
        }
        workersBox_->layout()->addWidget(workerRows_.get());
    }
    // The window grows by what the worker rows need beyond one file's label and bar.
    const int oneFile = FileLabel->sizeHint().height() + CurrentProgress->height();
    const int grown = single ? 0 : std::max(0, workersBox_->sizeHint().height() - oneFile);
    resize(singleWorkerSize_.width(), singleWorkerSize_.height() + grown);
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        const QSize own = frameGeometry().size();
        move(main.left() + (main.width() - own.width()) / 2, main.top() + (main.height() - own.height()) / 2);
    }
    OverallLabel->setText(tr("Overall Progress 0%"));
    FileLabel->setFullText(tr("Current File:"));
    LogMemo->clear();
    addLog(tr("Conversion started at: ") + LongTimeNow());
    CancelButton->setText(tr("Cancel"));
    CancelButton->setFocus();
    updateFigures();
}

void TProgressForm::updateFigures() {
    QStringList parts;
    const QLocale locale;
    if (files_ > 0)
        parts << tr("File %1 of %2").arg(locale.toString(std::clamp(filesStarted_, 0, files_)), locale.toString(files_));
    const qint64 elapsedMs = clock_.isValid() ? clock_.elapsed() : 0;
    parts << tr("elapsed %1").arg(Clock(elapsedMs / 1000));
    if (running_ && overallPercent_ > 0 && overallPercent_ < 100) {
        const qint64 remaining = elapsedMs * (100 - overallPercent_) / overallPercent_ / 1000;
        parts << tr("about %1 left").arg(Clock(remaining));
    }
    // Speed: seconds of music rendered per second of work; none when nothing was rendered
    // (every file kept, failed or cancelled before it began).
    if (rendered_ && audioSeconds_ > 0 && elapsedMs >= 1000 && overallPercent_ > 0) {
        const double speed = audioSeconds_ * overallPercent_ / 100.0 / (static_cast<double>(elapsedMs) / 1000.0);
        parts << tr("%1x realtime").arg(locale.toString(speed, 'f', 1));
    }
    FiguresLabel->setText(parts.join(QStringLiteral("  \u00b7  ")));
}

void TProgressForm::convProgress(int filePercent, int overallPercent) {
    const QMutexLocker hold(&lock_);
    // The bars show one less than the percentage (held at 0 below that).
    CurrentProgress->setValue(std::clamp(filePercent, 0, 100));
    CurrentProgress->setValue(std::clamp(filePercent - 1, 0, 100));
    OverallProgress->setValue(std::clamp(overallPercent, 0, 100));
    OverallProgress->setValue(std::clamp(overallPercent - 1, 0, 100));
    OverallLabel->setText(tr("Overall Progress (%1%)").arg(QLocale().toString(overallPercent)));
    if (overallPercent > 0) overallPercent_ = overallPercent;  // the end's (0, 0) does not undo it
    if (filePercent > 0) rendered_ = true;
    ShowPercent(CurrentProgress, filePercent);
    ShowPercent(OverallProgress, overallPercent_);
    if (taskbar_) {
        taskbar_->SetVisible(overallPercent > 0 && overallPercent < 100);
        if (taskbar_->visible()) taskbar_->SetPosition(overallPercent);
    }
}

void TProgressForm::BatchFinished(int checkedCount, int failedCount, int keptCount) {
    running_ = false;
    figuresTimer_.stop();
    // A batch that ran to its end shows full bars (a cancelled one keeps where it stopped).
    if (!CancelRequested) {
        overallPercent_ = 100;
        filesStarted_ = files_;
        CurrentProgress->setValue(100);
        OverallProgress->setValue(100);
        ShowPercent(CurrentProgress, 100);
        ShowPercent(OverallProgress, 100);
    }
    updateFigures();
    CancelButton->setText(tr("Ok"));
    addLog(tr("Conversion finished at: ") + LongTimeNow());
    addLog(tr("Processed %1 file(s).").arg(QLocale().toString(checkedCount)));
    addLog(tr("Failed to convert %1 file(s).").arg(QLocale().toString(failedCount)));
    if (keptCount > 0) addLog(tr("Kept %n file(s): output exists.", nullptr, keptCount));
    OverallLabel->setText(tr("Overall Progress (100%)"));
}

void TProgressForm::setFileLabel(const QString& text) { FileLabel->setFullText(text); }

TProgressForm::WorkerSlot* TProgressForm::slotOf(int row) {
    for (WorkerSlot& slot : slots_)
        if (slot.row == row) return &slot;
    return nullptr;
}

void TProgressForm::fileStarted(int row, const QString& label) {
    ++filesStarted_;
    updateFigures();
    WorkerSlot* slot = slotOf(row);
    if (!slot) slot = slotOf(-1);
    if (!slot) return;  // one worker (the file label shows it), or no free row
    slot->row = row;
    slot->name->setFullText(label.mid(label.lastIndexOf(u'/') + 1));
    slot->name->setToolTip(label);
    slot->bar->setValue(0);
    ShowPercent(slot->bar, 0);
}

void TProgressForm::fileProgress(int row, int percent) {
    if (percent > 0) rendered_ = true;
    if (WorkerSlot* slot = slotOf(row)) {
        slot->bar->setValue(std::clamp(percent - 1, 0, 100));
        ShowPercent(slot->bar, percent);
    }
}

void TProgressForm::fileEnded(int row, const QString& status) {
    WorkerSlot* slot = slotOf(row);
    if (!slot) return;
    slot->row = -1;
    // The row keeps its file and says how it ended: a done file's bar is full, any other
    // keeps where it stopped.
    if (status == QLatin1String("Done!")) slot->bar->setValue(100);
    slot->bar->setFormat(status.isEmpty() ? QString() : EngineText(status));
}

QString TProgressForm::workerText(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).name->fullText(); }
QString TProgressForm::workerBarText(int slot) const {
    return slots_.at(static_cast<std::size_t>(slot)).bar->format();
}
int TProgressForm::workerValue(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).bar->value(); }

void TProgressForm::addLog(const QString& line) {
    if (Unattended()) SayOnStderr(line);  // the log of a run nobody watches goes where logs go
    LogMemo->appendPlainText(line);
    // The caret at the start of the new line: long paths must not scroll every line's start away.
    QTextCursor caret = LogMemo->textCursor();
    caret.movePosition(QTextCursor::End);
    caret.movePosition(QTextCursor::StartOfBlock);
    LogMemo->setTextCursor(caret);
    LogMemo->horizontalScrollBar()->setValue(0);
}

void TProgressForm::CancelButtonClick() {
    // Stopping a running batch is asked first: a slip of the hand (or Escape) must not
    // throw away a long run. After the batch the same button reads "Ok" and just closes.
    if (running_ && !CancelRequested &&
        Dialogs().message(this, MsgIcon::Question, tr("Progress..."),
                          tr("Cancel the conversion?\nThe file in progress is stopped and its partial output "
                             "removed; files already converted stay."),
                          MsgButtons::YesNo) != MsgResult::Yes)
        return;
    RequestCancel();
    done(QDialog::Rejected);
}

void TProgressForm::reject() { CancelButtonClick(); }

void TProgressForm::MinButtonClick() {
    // The whole program goes to the taskbar, not only this window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) w->showMinimized();
    }
}

void TProgressForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && isVisible()) {
        // A minimise from the window manager minimises the whole program too.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != this && w->isVisible() && !(w->windowState() & Qt::WindowMinimized)) w->showMinimized();
        }
    }
}

int TProgressForm::currentValue() const { return CurrentProgress->value(); }
int TProgressForm::overallValue() const { return OverallProgress->value(); }
QString TProgressForm::overallText() const { return OverallLabel->text(); }
QString TProgressForm::fileText() const { return FileLabel->fullText(); }
QString TProgressForm::logText() const { return LogMemo->toPlainText(); }
QString TProgressForm::cancelCaption() const { return CancelButton->text(); }
QString TProgressForm::figuresText() const { return FiguresLabel->text(); }

}  // namespace quavrel
