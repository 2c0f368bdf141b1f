#pragma once
// TProgressForm: the modal window shown while a batch runs: current file, a bar for the
// file, a bar and a percentage for the batch, a log; Cancel (Ok once the batch is over)
// and Minimize. The batch thread posts its progress here (convProgress); everything runs
// on the main thread.
#include <QDialog>
#include <QMutex>

class QPlainTextEdit;
class QProgressBar;
class QLabel;
class QPushButton;

namespace quavrel {

class TElidedLabel;
class TWin7TaskProgressBar;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    // `taskbar` belongs to the main window and outlives this window; may be null.
    explicit TProgressForm(TWin7TaskProgressBar* taskbar, QWidget* parent = nullptr);

    // Resets the window for a batch and centres it over `mainWindow`.
    void BatchStarted(const QWidget* mainWindow);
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
    QPushButton* cancelButton() const { return CancelButton; }
    QPushButton* minimizeButton() const { return MinButton; }

public slots:
    // WM_CONVPROGRESS: percent of the current file (0 after a file ended) and of the batch.
    void convProgress(int filePercent, int overallPercent);
    void CancelButtonClick();
    void MinButtonClick();

protected:
    void reject() override;  // Escape and the window manager's close act as Cancel
    void changeEvent(QEvent* event) override;

private:
    TWin7TaskProgressBar* taskbar_;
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
