// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tmainform: the main window. Owns the configuration record, the conversion list, the
// settings dialog, the scan and progress windows and the running batch or scan; all of it
// lives in the main thread. Worker threads reach it only through blocking calls queued
// onto the main thread (GuiBatchHost, CThread) and posted progress.
#include <QMainWindow>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings_access.h"
#include "settings/store/config.h"
#include "writers/wma_catalogue.h"

class QAction;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QThread;
class QToolBar;
class QToolButton;

namespace quavrel {

class CThread;
class TAboutDialog;
class DesktopNotification;
class DialogUpdatePrompts;
class EngineMessages;
class GuiBatchHost;
class InterruptNotifier;
class TPreviewPlayer;
class UpdateCheck;
class VariantBatch;
class TFileListModel;
class TFileListView;
class TProgressForm;
class TWaitForm;
class TWin7TaskProgressBar;
class Tsettingsform;
class deco;

struct MainWindowOptions {
    // Runs right after LoadConfig, before the audio engine starts (tests pin settings).
    std::function<void(TConfig&)> afterLoadConfig;
    // Ends the program with an exit code (default: QCoreApplication::exit).
    std::function<void(int)> exitApplication;
    // Taskbar progress on the session bus; tests keep it inert.
    bool taskbarProgress = true;
    // The desktop note at the end of a batch; tests keep it off the bus.
    bool desktopNotes = true;
    // Where the HTML manual is looked for; empty: beside the program (share/quavrel).
    QString helpFile;
    // Where the update check asks for the newest version; empty: the maker's site.
    QUrl updateQuery;
    // Another window of this user may run beside this one: at exit only the settings this
    // window changed are saved, the others stay as stored.
    bool saveChangedOnly = false;
};

class Tmainform : public QMainWindow {
    Q_OBJECT
public:
    using Options = MainWindowOptions;

    Tmainform() : Tmainform(Options{}) {}
    explicit Tmainform(Options options, QWidget* parent = nullptr);
    ~Tmainform() override;

    // Program start: shows the window unless the first argument is "/AUTOMATE", then runs
    // FormShow with the arguments once the event loop runs.
    void Run(const QStringList& arguments);
    // The first showing: arguments into the list and the scan, "/AUTOMATE" into a batch.
    void FormShow(const QStringList& arguments);

    // Conversion list
    void AddFiles();
    void DeleteSelected();  // the "delete" command
    void Clear();
    // Every row selected (Ctrl+Shift+A: Ctrl+A adds files).
    void SelectAllRows();
    // The preview from the keyboard: pause or resume, stop.
    void PausePreview();
    void StopPreview();
    bool addfile(const QString& path);
    void validatecheckbox();
    // Folder scan
    void AddFolder1Click();
    void processfolder();
    // Conversion start and its controls
    void Convert();
    void selectpathClick();
    void openfolderClick();
    void samefolderClick();
    void keepfoldersClick();
    // Window commands
    void formatboxChange(int index);
    // Shows the "Also write" formats beside the format box and on the settings page.
    void refreshAlsoWrite();
    void Button3Click();
    void settingsbuttonClick();
    void Contents1Click();
    // Help > About: name, version, libraries and their licences, credits.
    void AboutClick();
    TAboutDialog* aboutDialog() const { return about_; }
    void Exit1Click();
    // Update check: the Help menu's "Check for Updates..." and the silent start-up check.
    void CheckUpdates1Click();
    void CheckUpdates(bool report);
    // Files and folders dropped from the file manager (or given like them).
    void WMDropFiles(const QStringList& paths);
    // A later start of the program handed its files and folders to this window.
    void HandedOver(const QStringList& paths);

    // State read by tests, the screenshots and the helpers.
    QToolButton* skippedFilesButton() const { return skippedButton_; }
    TConfig& config() { return config_; }
    TFileListView* list() const { return VST; }
    TFileListModel* listModel() const;
    Tsettingsform* settingsForm() const { return settings_.get(); }
    TProgressForm* progressForm() const { return ProgressForm; }
    TWaitForm* waitForm() const { return WaitForm; }
    TWin7TaskProgressBar* taskbar() const { return taskbar_.get(); }
    DesktopNotification* notifications() const { return notes_; }
    WMACatalogue& catalogue() { return catalogue_; }
    QComboBox* formatBox() const { return formatbox; }
    QToolButton* alsoWriteButton() const { return alsowrite; }
    QLineEdit* pathBox() const { return path; }
    QCheckBox* keepFoldersBox() const { return keepfolders; }
    QCheckBox* sameFolderBox() const { return samefolder; }
    QToolBar* toolBar() const { return toolbar_; }
    QHBoxLayout* previewRow() const { return previewRow_; }
    QWidget* soundFontBar() const { return soundFontBar_; }
    TPreviewPlayer* previewPlayer() const { return preview_; }
    QMenu* toolsMenu() const { return toolsMenu_; }
    QMenu* listMenu() const { return listMenu_; }
    const QStringList& pendingFolders() const { return PendingFolders; }
    bool automated() const { return Automated; }
    int checkedCountAtConvert() const { return CheckedCount; }
    const std::string& keepFolderBase() const { return KeepFolderBase; }
    bool batchRunning() const;
    const QString& versionText() const { return VersionText; }
    QString helpFilePath() const;
    // Where an open or folder dialog starts: the remembered folder, else home.
    QString dialogStart(const std::string& remembered) const;

    // Called on the main thread by the batch host for the row with `rowId`.
    // `error` says why a file failed; the row's status shows it as its tip. A failed row
    // joins the batch's failure summary unless `listFailure` is false (its failures were
    // listed one by one, with ListFailure).
    void UpdateRowStatus(quint64 rowId, const QString& status, const QString& error, bool listFailure = true);
    // One failed file of this batch for the summary after it: `file` as the log names it.
    void ListFailure(const QString& file, const QString& why);
    // Called on the main thread by the scan thread for each MIDI file it found.
    void AddScannedFile(const QString& path);

signals:
    // The batch thread has finished and OnThread has run (tests wait on it).
    void batchFinished();
    // A folder scan has ended and onterminate has run.
    void scanFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Space in the list pauses or resumes a preview that is loaded (otherwise it ticks the row).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void OnThread();
    void onterminate();

private:
    void FormCreate();
    void buildControls();
    void buildActions();
    bool FormCloseQuery();
    void FormClose();
    void OpenHelpFile(const QString& fileName);
    void automatedNext();
    void terminateAutomated(int exitCode);
    // SIGINT/SIGTERM in an unattended run: cancels as the Cancel button does, and the
    // program ends with InterruptedExitCode once the batch or scan has stopped.
    void interruptAutomated();
    // SIGINT/SIGTERM with the window: it closes as a user's close would (the settings
    // saved), after cancelling a batch or scan and waiting for it to stop; the program then
    // ends with InterruptedExitCode.
    void interruptWindow();
    // Either of the two, as the run is; before Run, only noted (Run then ends the program).
    void interrupt();
    void exitWith(int code);
    bool refuseWhileRunning();
    void applySameFolderState();
    // Sets a box from the program; a change runs its click handler, as a click would.
    void setBoxAsClick(QCheckBox* box, bool checked);
    // Rows of this batch: ticked ones say "Waiting" at the start; those the batch never
    // reached say "Canceled" at the end and keep their tick.
    void markWaitingRows();
    void markRowsNotReached();
    // The status bar tells why the current row's file failed.
    void showRowDetail();
    // Files offered to the list by one command (Add, a drop, a scan) and what became of
    // them; said in the status bar when the command has ended, so nothing is skipped unseen.
    // `more` is said after the tally (in the status bar).
    void beginAddTally();
    void reportAddTally(const QString& more = QString());
    // Dropped or handed-over paths into the tally: files added, folders into `folders`,
    // the rest noted as skipped. The number of folders.
    int takeIncoming(const QStringList& paths, QStringList& folders);
    // Dropped or handed-over paths that are not MIDI files by their extension.
    void skippedNotMidi(const QStringList& paths);
    // The status bar's button that lists the files the last command skipped.
    QWidget* buildSkippedButton();
    void showSkippedFiles();
    // Files and folders handed over while a batch or scan runs: the files join the list and
    // wait for the next Convert, the folders are searched once it has ended; both said.
    void handOverWhileBusy(const QStringList& paths);
    // The folders handed over meanwhile, searched now that the batch or scan has ended.
    void scanFoldersHandedOver();
    // A missing folder: asks to create it and does. True when the folder exists now.
    bool offerToCreateFolder(const QString& folder);
    // The folder box was typed into.
    void pathEdited();
    // The bar over the list that says there is no usable SoundFont, with a button to pick one.
    QWidget* buildSoundFontBar(QWidget* parent);
    void refreshSoundFontBar();
    // The minimum window size: 420 x 290, or what the controls shown need.
    void fitMinimumSize();
    // After a batch with failures, once the progress window has closed: which and why.
    void showFailureSummary();

    Options options_;
    TConfig config_;
    SettingsLoad settingsLoad_;  // what the load could not take stays as stored
    WMACatalogue catalogue_;
    std::unique_ptr<TWin7TaskProgressBar> taskbar_;
    DesktopNotification* notes_ = nullptr;
    QString VersionText;
    bool Automated = false;
    std::unique_ptr<InterruptNotifier> interrupts_;  // SIGINT/SIGTERM into the event loop
    bool interrupted_ = false;
    bool running_ = false;        // Run has been called
    bool unattendedRun_ = false;  // Run was given "/AUTOMATE"
    QString previewUnavailable_;  // why the preview cannot play; empty when it can
    bool closed_ = false;
    bool audioStarted_ = false;
    std::unique_ptr<EngineMessages> engineMessages_;  // the MIDI source's own message boxes
    int CheckedCount = 0;
    std::string KeepFolderBase;
    QStringList PendingFolders;

    // Controls
    QToolBar* toolbar_ = nullptr;
    TFileListView* VST = nullptr;
    QHBoxLayout* previewRow_ = nullptr;
    TPreviewPlayer* preview_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    std::unique_ptr<DialogUpdatePrompts> updatePrompts_;
    UpdateCheck* updateCheck_ = nullptr;
    QComboBox* formatbox = nullptr;
    QPushButton* Button3 = nullptr;
    QToolButton* alsowrite = nullptr;  // "Also: ...", the "Also write" formats as a menu of check entries
    QLineEdit* path = nullptr;
    QPushButton* selectpath = nullptr;
    QPushButton* openfolder = nullptr;
    QCheckBox* keepfolders = nullptr;
    QCheckBox* samefolder = nullptr;
    QMenu* listMenu_ = nullptr;
    QWidget* soundFontBar_ = nullptr;
    TAboutDialog* about_ = nullptr;
    QLabel* soundFontText_ = nullptr;

    std::unique_ptr<Tsettingsform> settings_;
    TWaitForm* WaitForm = nullptr;
    TProgressForm* ProgressForm = nullptr;

    // The running batch (it converts with its own copy of the settings, so the window stays
    // usable after a Cancel while the thread finishes its file), the host, the thread.
    std::string outputAtConvert_;
    std::vector<quint64> batchRowIds_;  // the batch's rows, by their list ids
    QStringList failures_;              // this batch's failed files with their reasons
    struct SkippedFile {
        QString path;
        QString why;
    };
    struct AddTally {
        int added = 0, listed = 0, unreadable = 0, notMidi = 0;
        QList<SkippedFile> skipped;  // named: given, dropped or handed over, and not added
    } tally_;
    QList<SkippedFile> lastSkipped_;  // what the last command skipped, for the list
    QToolButton* skippedButton_ = nullptr;
    QStringList foldersHandedOver_;  // during a batch or scan, searched after it
    bool rowDetailShown_ = false;
    bool summaryPending_ = false;
    std::unique_ptr<VariantBatch> variants_;  // the timbre variants' pool, while a batch draws from it
    std::unique_ptr<GuiBatchHost> batchHost_;
    std::unique_ptr<deco> batch_;
    std::unique_ptr<QThread> batchThread_;
    std::unique_ptr<CThread> scanThread_;
};

}  // namespace quavrel
