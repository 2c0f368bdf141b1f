#pragma once
// TProgressForm: the modal window shown while a batch runs: current file, a bar for the
// file, a bar and a percentage for the batch, a log; Cancel (Ok once the batch is over)
// and Minimize. With several files converted at once, one compact row per worker (file
// name and bar) stands in for the current file and its bar. The batch threads post their
// progress here (convProgress, fileProgress); everything runs on the main thread.
#include <QDialog>
#include <QMutex>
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
    void BatchStarted(const QWidget* mainWindow, int workers = 1);
    // The file of batch row `row` started (`label`: "Current File: " and its path), moved
    // on (percent) or ended; rows take the first free worker row and leave it at the end.
    void fileStarted(int row, const QString& label);
    void fileProgress(int row, int percent);
    void fileEnded(int row);
    // The summary after the batch thread has ended.
    void BatchFinished(int checkedCount, int failedCount);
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
    // The worker rows (0 with one worker): their file names and bar values.
    int workerRows() const { return static_cast<int>(slots_.size()); }
    QString workerText(int slot) const;
    int workerValue(int slot) const;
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

    TWin7TaskProgressBar* taskbar_;
    QWidget* workersBox_;                  // holds the current batch's worker rows
    std::unique_ptr<QWidget> workerRows_;  // this batch's rows; replaced by the next batch
    std::vector<WorkerSlot> slots_;
    QSize singleWorkerSize_;
    QMutex lock_;  // held while one progress message is handled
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
