// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TProgressForm: the modal window shown while a batch runs: current file, a bar for the
// file, a bar and a percentage for the batch, a log; Cancel (Ok once the batch is over)
// and Minimize. With several files converted at once, one compact row per worker (file
// name and bar) stands in for the current file and its bar. The batch threads post their
// progress here (convProgress, fileProgress); everything runs on the main thread.
#include <QDialog>
#include <QElapsedTimer>
#include <QMutex>
#include <QTimer>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QProgressBar;
class QLabel;
class QPushButton;
class QWidget;

namespace quavrel {

class TElidedLabel;
class TWin7TaskProgressBar;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    // `taskbar` belongs to the main window and outlives this window; may be null.
    explicit TProgressForm(TWin7TaskProgressBar* taskbar, QWidget* parent = nullptr);

    // Resets the window for a batch of `workers` files at once and centres it over
    // `mainWindow`. One worker shows the current file's path above its bar; more show a
    // row per worker.
    // `files` and `audioSeconds` (the ticked rows and their total length) feed the line of
    // figures under the overall bar: file n of m, elapsed and remaining time, speed.
    void BatchStarted(const QWidget* mainWindow, int workers = 1, int files = 0, double audioSeconds = 0);
    // The file of batch row `row` started (`label`: "Current File: " and its path), moved
    // on (percent) or ended with `status`; rows take the first free worker row and leave it
    // at the end, showing how the file ended until the next file takes the row.
    void fileStarted(int row, const QString& label);
    void fileProgress(int row, int percent);
    void fileEnded(int row, const QString& status = QString());
    // The summary after the batch thread has ended: the files checked, failed and kept
    // (their output existed and was not replaced).
    void BatchFinished(int checkedCount, int failedCount, int keptCount = 0);
    // The file label, e.g. "Current File: " followed by the path.
    void setFileLabel(const QString& text);
    void addLog(const QString& line);

    // Read back by tests and the screenshots.
    int currentValue() const;
    int overallValue() const;
    QString overallText() const;
    QString fileText() const;
    QString logText() const;
    QString cancelCaption() const;
    QString figuresText() const;
    // True from BatchStarted to BatchFinished: Cancel then asks before it stops the batch.
    bool batchRunning() const { return running_; }
    // The worker rows (0 with one worker): their file names and bar values.
    int workerRows() const { return static_cast<int>(slots_.size()); }
    QString workerText(int slot) const;
    int workerValue(int slot) const;
    QString workerBarText(int slot) const;
    QPushButton* cancelButton() const { return CancelButton; }

public slots:
    // WM_CONVPROGRESS: percent of the current file (0 after a file ended) and of the batch.
    void convProgress(int filePercent, int overallPercent);
    void CancelButtonClick();
    void MinButtonClick();

protected:
    void reject() override;  // Escape and the window manager's close act as Cancel
    void changeEvent(QEvent* event) override;

private:
    struct WorkerSlot {
        TElidedLabel* name;
        QProgressBar* bar;
        int row = -1;  // the batch row it shows; -1 when free
    };
    WorkerSlot* slotOf(int row);
    // File n of m, elapsed, remaining, speed: refreshed every second and on each file.
    void updateFigures();

    TWin7TaskProgressBar* taskbar_;
    QWidget* workersBox_;                  // holds the current batch's worker rows
    std::unique_ptr<QWidget> workerRows_;  // this batch's rows; replaced by the next batch
    std::vector<WorkerSlot> slots_;
    QSize singleWorkerSize_;
    QMutex lock_;  // held while one progress message is handled
    bool running_ = false;
    int files_ = 0;         // ticked rows of this batch
    int filesStarted_ = 0;  // files begun so far
    double audioSeconds_ = 0;
    int overallPercent_ = 0;
    bool rendered_ = false;  // some file of this batch was rendered (its percentage moved)
    QElapsedTimer clock_;
    QTimer figuresTimer_;
    QLabel* FiguresLabel;
    TElidedLabel* FileLabel;
    QProgressBar* CurrentProgress;
    QLabel* OverallLabel;
    QProgressBar* OverallProgress;
    QLabel* LogLabel;
    QPlainTextEdit* LogMemo;
    QPushButton* MinButton;
    QPushButton* CancelButton;
};

}  // namespace quavrel
