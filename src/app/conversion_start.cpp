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
#include <algorithm>
#include <filesystem>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/gui_batch_host.h"
#include "app/interrupt_notifier.h"
#include "app/main_window.h"
#include "app/progress_form.h"
#include "engine/batch.h"
#include "engine/convert_checks.h"
#include "app/settings/settings_form.h"

namespace quavrel {

namespace {

// The filter of the "Add file(s)" dialog.
const char* const MidiFilter = "MIDI Files (*.mid,*.midi,*.kar,*.rmi,*rmid)|*.mid;*.midi;*.kar;*.rmi;*.rmid";

QString WithTrailingSlash(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

bool IsExistingFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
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
    TFileListModel* rows = VST->listModel();
    std::vector<BatchRow> snapshot;
    std::vector<quint64> ids;
    snapshot.reserve(static_cast<std::size_t>(rows->count()));
    for (int r = 0; r < rows->count(); ++r) {
        snapshot.push_back(BatchRow{QFile::encodeName(rows->item(r).path).toStdString(), rows->isChecked(r)});
        ids.push_back(rows->rowId(r));
    }

    // The five checks in order; the first that fails is shown and nothing starts.
    const ConvertPlan plan = ConvertChecks(config_, ConversionRunning, keepfolders->isChecked(), snapshot);
    if (plan.refusal) {
        const ConvertRefusal& r = *plan.refusal;
        Dialogs().message(r.ownedByMainWindow ? this : nullptr,
                          r.icon == MessageIcon::Error ? MsgIcon::Error : MsgIcon::Warning,
                          QString::fromStdString(r.caption), QString::fromStdString(r.text));
        // An unattended run has nobody to fix the problem: it ends instead of waiting unseen.
        if (Automated && !ConversionRunning) terminateAutomated(1);
        return;
    }
    CheckedCount = plan.checkedCount;
    KeepFolderBase = plan.keepFolderBase;

    ConversionRunning = true;
    settings_->setBusy(true);
    batchConfig_ = config_;
    outputAtConvert_ = config_.output;
    batchHost_ = std::make_unique<GuiBatchHost>(*this, *ProgressForm, std::move(ids));
    batch_ = std::make_unique<deco>(batchConfig_, *batchHost_, std::move(snapshot), CheckedCount, KeepFolderBase,
                                    CancelRequested);
    const int workers = WorkersForJobs(config_.jobs, QThread::idealThreadCount());
    batch_->SetWorkers(workers);
    batchThread_ = std::make_unique<BatchThread>(*batch_);
    connect(batchThread_.get(), &QThread::finished, this, &Tmainform::OnThread, Qt::QueuedConnection);
    batchThread_->start();

    ProgressForm->BatchStarted(this, std::min(workers, std::max(CheckedCount, 1)));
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
    ProgressForm->BatchFinished(batch_->CheckedCount(), batch_->FailedCount());
    batchThread_.reset();
    batchHost_.reset();
    emit batchFinished();
    if (interrupted_ && !Automated) {
        close();
        return;
    }
    if (Automated) {
        ProgressForm->done(QDialog::Accepted);
        // Interrupted: the program ends without its closing steps, as a run that could not start.
        if (interrupted_) return terminateAutomated(InterruptedExitCode);
        close();
        exitWith(0);
    }
}

void Tmainform::UpdateRowStatus(quint64 rowId, const QString& status, const QString& error) {
    TFileListModel* rows = VST->listModel();
    const int row = rows->rowOfId(rowId);
    if (row < 0) return;
    rows->setStatus(row, status, error);
    if (status != QLatin1String("Processing...")) {
        rows->setChecked(row, false);  // a finished row, whatever its result
        validatecheckbox();
    }
    const QModelIndex cell = rows->index(row, 0);
    VST->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    VST->scrollTo(cell);
}

}  // namespace quavrel
