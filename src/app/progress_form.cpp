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
#include "app/elided_label.h"
#include "app/task_progress_bar.h"

namespace quavrel {

namespace {

QProgressBar* MakeBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->setFixedHeight(17);
    return bar;
}

QString LongTimeNow() { return QLocale().toString(QTime::currentTime(), QLocale::LongFormat); }

}  // namespace

TProgressForm::TProgressForm(TWin7TaskProgressBar* taskbar, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), taskbar_(taskbar) {
    setWindowTitle(QStringLiteral("Progress..."));
    setModal(true);

    FileLabel = new TElidedLabel(this);
    FileLabel->setFullText(QStringLiteral("Current File:"));
    CurrentProgress = MakeBar(this);
    OverallLabel = new QLabel(QStringLiteral("Overall Progress"), this);
    OverallProgress = MakeBar(this);
    workersBox_ = new QWidget(this);
    auto* workersColumn = new QVBoxLayout(workersBox_);
    workersColumn->setContentsMargins(0, 0, 0, 0);
    workersBox_->hide();
    LogLabel = new QLabel(QStringLiteral("Conversion Log"), this);
    LogMemo = new QPlainTextEdit(this);
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MinButton = new QPushButton(QStringLiteral("Minimize"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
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
    layout->addSpacing(2);
    layout->addWidget(LogLabel);
    layout->addWidget(LogMemo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MinButton);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    resize(435, 234);
    singleWorkerSize_ = size();
    CancelButton->setFocus();

    connect(CancelButton, &QPushButton::clicked, this, &TProgressForm::CancelButtonClick);
    connect(MinButton, &QPushButton::clicked, this, &TProgressForm::MinButtonClick);
}

void TProgressForm::BatchStarted(const QWidget* mainWindow, int workers) {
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
    OverallLabel->setText(QStringLiteral("Overall Progress 0%"));
    FileLabel->setFullText(QStringLiteral("Current File:"));
    LogMemo->clear();
    addLog(QStringLiteral("Conversion started at: ") + LongTimeNow());
    CancelButton->setText(QStringLiteral("Cancel"));
    CancelButton->setFocus();
}

void TProgressForm::convProgress(int filePercent, int overallPercent) {
    const QMutexLocker hold(&lock_);
    // The bars show one less than the percentage (held at 0 below that).
    CurrentProgress->setValue(std::clamp(filePercent, 0, 100));
    CurrentProgress->setValue(std::clamp(filePercent - 1, 0, 100));
    OverallProgress->setValue(std::clamp(overallPercent, 0, 100));
    OverallProgress->setValue(std::clamp(overallPercent - 1, 0, 100));
    OverallLabel->setText(QStringLiteral("Overall Progress (") + QString::number(overallPercent) + QStringLiteral("%)"));
    if (taskbar_) {
        taskbar_->SetVisible(overallPercent > 0 && overallPercent < 100);
        if (taskbar_->visible()) taskbar_->SetPosition(overallPercent);
    }
}

void TProgressForm::BatchFinished(int checkedCount, int failedCount) {
    CancelButton->setText(QStringLiteral("Ok"));
    addLog(QStringLiteral("Conversion finished at: ") + LongTimeNow());
    addLog(QStringLiteral("Processed ") + QString::number(checkedCount) + QStringLiteral(" file(s)."));
    addLog(QStringLiteral("Failed to convert ") + QString::number(failedCount) + QStringLiteral(" file(s)."));
    OverallLabel->setText(QStringLiteral("Overall Progress (100%)"));
}

void TProgressForm::setFileLabel(const QString& text) { FileLabel->setFullText(text); }

TProgressForm::WorkerSlot* TProgressForm::slotOf(int row) {
    for (WorkerSlot& slot : slots_)
        if (slot.row == row) return &slot;
    return nullptr;
}

void TProgressForm::fileStarted(int row, const QString& label) {
    WorkerSlot* slot = slotOf(row);
    if (!slot) slot = slotOf(-1);
    if (!slot) return;  // one worker (the file label shows it), or no free row
    slot->row = row;
    slot->name->setFullText(label.mid(label.lastIndexOf(u'/') + 1));
    slot->name->setToolTip(label);
    slot->bar->setValue(0);
}

void TProgressForm::fileProgress(int row, int percent) {
    if (WorkerSlot* slot = slotOf(row)) slot->bar->setValue(std::clamp(percent - 1, 0, 100));
}

void TProgressForm::fileEnded(int row) {
    WorkerSlot* slot = slotOf(row);
    if (!slot) return;
    slot->row = -1;
    slot->bar->setValue(0);
}

QString TProgressForm::workerText(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).name->fullText(); }
int TProgressForm::workerValue(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).bar->value(); }

void TProgressForm::addLog(const QString& line) {
    LogMemo->appendPlainText(line);
    // The caret at the start of the new line: long paths must not scroll every line's start away.
    QTextCursor caret = LogMemo->textCursor();
    caret.movePosition(QTextCursor::End);
    caret.movePosition(QTextCursor::StartOfBlock);
    LogMemo->setTextCursor(caret);
    LogMemo->horizontalScrollBar()->setValue(0);
}

void TProgressForm::CancelButtonClick() {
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

}  // namespace quavrel
