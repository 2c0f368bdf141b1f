// Tmainform: the conversion list commands, the output-folder controls, Convert and the
// end of a batch (OnThread).
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <filesystem>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/gui_batch_host.h"
#include "app/main_window.h"
#include "app/output_base.h"
#include "app/progress_form.h"
#include "engine/batch.h"
#include "settings/dialog/settings_form.h"

namespace quavrel {

namespace {

// The filter of the "Add file(s)" dialog.
const char* const MidiFilter = "MIDI Files (*.mid,*.midi,*.kar,*.rmi,*rmid)|*.mid;*.midi;*.kar;*.rmi;*.rmid";

QString WithTrailingSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

// Runs a batch on its own thread; the engine object does the work.
class BatchThread : public QThread {
public:
    explicit BatchThread(deco& batch) : batch_(batch) {}

protected:
    void run() override { batch_.Execute(); }

private:
    deco& batch_;
};

}  // namespace

// ---- Conversion list ----

bool Tmainform::addfile(const QString& filePath) { return VST->listModel()->addfile(filePath); }

void Tmainform::validatecheckbox() { VST->validatecheckbox(); }

void Tmainform::AddFiles() {
    const QStringList chosen = Dialogs().openFileNames(this, QFile::decodeName(config_.recent.c_str()),
                                                       QtFileFilter(QString::fromLatin1(MidiFilter)));
    if (chosen.isEmpty()) return;
    config_.recent = QFile::encodeName(WithTrailingSlash(QFileInfo(chosen.first()).absolutePath())).toStdString();
    for (const QString& file : chosen) {
        addfile(file);
        if (QFileInfo(file).isDir()) PendingFolders.append(file);
    }
    processfolder();
}

bool Tmainform::refuseWhileRunning() {
    // The batch thread may still be finishing a row after a Cancel: rows stay put until
    // it has ended.
    if (!ConversionRunning) return false;
    Dialogs().message(this, MsgIcon::Warning, QStringLiteral("Operation in progress"),
                      QStringLiteral("Operation in progress. Please wait..."));
    return true;
}

void Tmainform::DeleteSelected() {
    if (refuseWhileRunning()) return;
    VST->listModel()->removeRowList(VST->selectedRowList());
    validatecheckbox();
}

void Tmainform::Clear() {
    if (refuseWhileRunning()) return;
    VST->listModel()->clear();
    validatecheckbox();
}

// ---- Output-folder controls ----

void Tmainform::setBoxAsClick(QCheckBox* box, bool checked) {
    if (box->isChecked() == checked) return;
    box->setChecked(checked);
    if (box == samefolder) samefolderClick();
    if (box == keepfolders) keepfoldersClick();
}

void Tmainform::applySameFolderState() {
    selectpath->setEnabled(false);
    openfolder->setEnabled(false);
    setBoxAsClick(keepfolders, false);
    keepfolders->setEnabled(false);
    config_.keepfolder = false;
    path->setEnabled(false);
}

void Tmainform::samefolderClick() {
    const bool ticked = samefolder->isChecked();
    selectpath->setEnabled(!ticked);
    openfolder->setEnabled(!ticked);
    path->setEnabled(!ticked);
    keepfolders->setEnabled(!ticked);
    config_.samefolder = ticked;
    if (ticked) {
        if (settings_) settings_->setOpenFolder(false);
        config_.openfolder = false;
        setBoxAsClick(keepfolders, false);
        keepfolders->setEnabled(false);
        config_.keepfolder = false;
    }
}

void Tmainform::keepfoldersClick() {
    config_.keepfolder = keepfolders->isChecked();
    if (keepfolders->isChecked()) setBoxAsClick(samefolder, false);
}

void Tmainform::selectpathClick() {
    const std::string typed = QFile::encodeName(path->text()).toStdString();
    if (IsExistingFolder(typed)) config_.output = typed;
    const QString chosen = Dialogs().existingDirectory(this, QStringLiteral("Select Directory"),
                                                       QFile::decodeName(config_.output.c_str()));
    if (chosen.isEmpty()) return;
    config_.output = QFile::encodeName(chosen).toStdString();
    path->setText(chosen);
}

void Tmainform::openfolderClick() { Dialogs().openUrl(QUrl::fromLocalFile(path->text())); }

// ---- Convert ----

void Tmainform::Convert() {
    struct Refusal {
        bool failed;
        MsgIcon icon;
        const char* caption;
        const char* text;
        bool owned;
    };
    TFileListModel* rows = VST->listModel();
    // Checked in this order; the first that fails is shown and nothing starts.
    const Refusal checks[] = {
        {ConversionRunning, MsgIcon::Warning, "Operation in progress", "Conversion already started", true},
        {!IsExistingFile(config_.soundfont), MsgIcon::Error, "Error!",
         "Selected SoundFont does not exists! Please check the path to SoundFont.", false},
        {!(config_.samefolder || IsExistingFolder(config_.output)), MsgIcon::Error, "Error!",
         "Output folder does not exists! Please select another folder.", false},
        {rows->count() == 0, MsgIcon::Warning, "Warning!",
         "Conversion list is empty. Please add files before start conversion.", false},
        {rows->checkedCount() == 0, MsgIcon::Warning, "Warning!", "Please select at least one file from conversion list.",
         false},
    };
    for (const Refusal& r : checks) {
        if (!r.failed) continue;
        Dialogs().message(r.owned ? this : nullptr, r.icon, QString::fromLatin1(r.caption), QString::fromLatin1(r.text));
        // An unattended run has nobody to fix the problem: it ends instead of waiting unseen.
        if (Automated && !ConversionRunning) terminateAutomated(1);
        return;
    }
    CheckedCount = rows->checkedCount();

    std::vector<BatchRow> snapshot;
    std::vector<quint64> ids;
    std::vector<QString> paths;
    std::vector<std::string> allPaths;
    snapshot.reserve(static_cast<std::size_t>(rows->count()));
    for (int r = 0; r < rows->count(); ++r) {
        const std::string p = QFile::encodeName(rows->item(r).path).toStdString();
        snapshot.push_back(BatchRow{p, rows->isChecked(r)});
        ids.push_back(rows->rowId(r));
        paths.push_back(rows->item(r).path);
        allPaths.push_back(p);
    }

    KeepFolderBase.clear();
    if (keepfolders->isChecked()) {
        config_.keepfolder = true;  // the box decides; an earlier batch may have switched the field off
        KeepFolderBase = getbasepath(allPaths);
        if (KeepFolderBase.empty()) config_.keepfolder = false;  // this batch writes straight into output
    }

    ConversionRunning = true;
    settings_->setBusy(true);
    batchConfig_ = config_;
    outputAtConvert_ = config_.output;
    batchHost_ = std::make_unique<GuiBatchHost>(*this, *ProgressForm, std::move(ids), std::move(paths));
    batch_ = std::make_unique<deco>(batchConfig_, *batchHost_, std::move(snapshot), CheckedCount, KeepFolderBase,
                                    CancelRequested);
    batchThread_ = std::make_unique<BatchThread>(*batch_);
    connect(batchThread_.get(), &QThread::finished, this, &Tmainform::OnThread, Qt::QueuedConnection);
    batchThread_->start();

    ProgressForm->BatchStarted(this);
    ProgressForm->exec();
}

void Tmainform::OnThread() {
    if (!batchThread_) return;
    batchThread_->wait();
    ConversionRunning = false;
    settings_->setBusy(false);
    // The kept-structure rule may have added a "/" to the output folder: keep it unless
    // the user picked another folder meanwhile.
    if (config_.output == outputAtConvert_) config_.output = batchConfig_.output;
    if (keepfolders->isChecked()) config_.keepfolder = true;
    ProgressForm->BatchFinished(batch_->CheckedCount(), batch_->FailedCount());
    batchThread_.reset();
    batchHost_.reset();
    emit batchFinished();
    if (Automated) {
        ProgressForm->done(QDialog::Accepted);
        close();
        exitWith(0);
    }
}

void Tmainform::UpdateRowStatus(quint64 rowId, const QString& sourcePath, const QString& status, const QString& error) {
    TFileListModel* rows = VST->listModel();
    const int row = rows->rowOfId(rowId);
    if (row >= 0) rows->setStatus(row, status);
    if (status == QLatin1String("Processing...")) {
        ProgressForm->setCurrentFile(sourcePath);
    } else if (row >= 0) {
        rows->setChecked(row, false);
        validatecheckbox();
    }
    if (status == QLatin1String("Failed!")) {
        ProgressForm->addLog(QStringLiteral("Conversion failed for: ") + sourcePath);
        if (!error.isEmpty()) ProgressForm->addLog(QStringLiteral("    ") + error);
    }
    if (status == QLatin1String("Canceled")) ProgressForm->addLog(QStringLiteral("Conversion canceled for: ") + sourcePath);
    if (row >= 0) {
        const QModelIndex cell = rows->index(row, 0);
        VST->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        VST->scrollTo(cell);
    }
}

}  // namespace quavrel
