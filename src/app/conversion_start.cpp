// SPDX-License-Identifier: GPL-3.0-or-later
// Tmainform: the conversion list commands, the output-folder controls, Convert and the
// end of a batch (OnThread).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <filesystem>

#include "app/app_state.h"
#include "app/desktop_notification.h"
#include "app/dialog_service.h"
#include "app/engine_texts.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/gui_batch_host.h"
#include "app/interrupt_notifier.h"
#include "app/main_window.h"
#include "app/preview/preview_player.h"
#include "app/progress_form.h"
#include "engine/batch.h"
#include "engine/convert_checks.h"
#include "engine/formats_written.h"
#include "engine/default_output_folder.h"
#include "engine/variants/soundfont_pool.h"
#include "engine/variants/variant_batch.h"
#include "settings/store/settings_store.h"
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

void Tmainform::validatecheckbox() { VST->validatecheckbox(); }

void Tmainform::AddFiles() {
    beginAddTally();
    const QStringList chosen = Dialogs().openFileNames(this, dialogStart(config_.recent),
                                                       QtFileFilter(QString::fromLatin1(MidiFilter)));
    if (chosen.isEmpty()) return;
    config_.recent = QFile::encodeName(WithTrailingSlash(QFileInfo(chosen.first()).absolutePath())).toStdString();
    for (const QString& file : chosen) {
        if (QFileInfo(file).isDir()) {
            PendingFolders.append(file);
            continue;
        }
        addfile(file);
    }
    processfolder();
    reportAddTally();
}

bool Tmainform::refuseWhileRunning() {
    // The batch thread may still be finishing a row after a Cancel: rows stay put until
    // it has ended.
    if (!ConversionRunning) return false;
    Dialogs().message(this, MsgIcon::Warning, tr("Operation in progress"),
                      tr("Operation in progress. Please wait..."));
    return true;
}

void Tmainform::DeleteSelected() {
    if (refuseWhileRunning()) return;
    VST->listModel()->removeRowList(VST->selectedRowList());
    validatecheckbox();
}

void Tmainform::Clear() {
    if (refuseWhileRunning()) return;
    preview_->Reset();  // the file it played is gone from the list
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
    const QString chosen = Dialogs().existingDirectory(this, tr("Select Directory"),
                                                       dialogStart(config_.output));
    if (chosen.isEmpty()) return;
    config_.output = QFile::encodeName(chosen).toStdString();
    path->setText(chosen);
}

void Tmainform::openfolderClick() { OpenOrSay(this, QUrl::fromLocalFile(path->text())); }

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
    ConvertPlan plan = ConvertChecks(config_, ConversionRunning, keepfolders->isChecked(), snapshot);
    // A missing output folder (the default Music folder on a first start) is offered for
    // creation before its refusal is shown; an unattended run makes the default one, as
    // quavrel-convert does, and says so.
    if (plan.refusal && plan.refusal->reason == RefusalReason::OutputFolder) {
        const QString folder = QDir::toNativeSeparators(QFile::decodeName(config_.output.c_str()));
        bool made = false;
        if (Automated) {
            const FolderMade result = MakeDefaultOutputFolder(config_, false, GetMyMusicFolder());
            made = result.made;
            if (made)
                SayOnStderr(QStringLiteral("created the output folder %1 (the default output folder; Settings chooses another)").arg(folder));
            else if (!result.error.empty())
                SayOnStderr(QStringLiteral("cannot create the output folder %1: %2").arg(folder, QString::fromStdString(result.error)));
        } else {
            made = offerToCreateFolder(QFile::decodeName(config_.output.c_str()));
        }
        if (made) plan = ConvertChecks(config_, ConversionRunning, keepfolders->isChecked(), snapshot);
    }
    refreshSoundFontBar();
    if (plan.refusal) {
        const ConvertRefusal& r = *plan.refusal;
        Dialogs().message(r.ownedByMainWindow ? this : nullptr,
                          r.icon == MessageIcon::Error ? MsgIcon::Error : MsgIcon::Warning,
                          EngineText(r.caption), EngineText(r.text));
        // An unattended run has nobody to fix the problem: it ends instead of waiting unseen.
        if (Automated && !ConversionRunning) terminateAutomated(1);
        return;
    }
    // The WMA numbers index the catalogue's lists, which the engine's checks do not know: a
    // stored format past the chosen codec's list (left by a codec change) is refused here.
    if (const auto formats = FormatsWritten(config_); std::find(formats.begin(), formats.end(), fmtWMA) != formats.end())
        if (const std::string problem = catalogue_.ChoiceProblem(config_.wmacodec, config_.wmaformat); !problem.empty()) {
            Dialogs().message(nullptr, MsgIcon::Error, EngineText("Error!"), EngineText(problem));
            if (Automated && !ConversionRunning) terminateAutomated(1);
            return;
        }
    // Timbre variants draw from the pool: one that cannot be used is refused as the settings
    // above are, and its fonts are loaded before the batch starts.
    auto variants = std::make_unique<VariantBatch>();
    std::string poolProblem = VariantBatch::Refusal(config_);
    if (poolProblem.empty()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        variants->start(config_, true, poolProblem);
        QApplication::restoreOverrideCursor();
    }
    if (!poolProblem.empty()) {
        Dialogs().message(nullptr, MsgIcon::Error, EngineText("Error!"), EngineText(poolProblem));
        if (Automated && !ConversionRunning) terminateAutomated(1);
        return;
    }
    // Each ticked row once per variant, its variants one after another.
    const int renders = VariantCount(config_);
    std::vector<BatchRow> batchRows = ExpandVariants(snapshot, config_);
    std::vector<quint64> batchIds;
    std::vector<int> rowVariants;
    for (std::size_t i = 0; i < batchRows.size(); ++i) {
        batchIds.push_back(ids[batchRows.size() == snapshot.size() ? i : i / static_cast<std::size_t>(renders)]);
        rowVariants.push_back(batchRows[i].variant);
    }
    variants_ = std::move(variants);
    CheckedCount = plan.checkedCount * renders;
    KeepFolderBase = plan.keepFolderBase;
    if (plan.keepfolder) config_.keepfolder = *plan.keepfolder;

    ConversionRunning = true;
    settings_->setBusy(true);
    outputAtConvert_ = config_.output;
    batchRowIds_ = batchIds;
    markWaitingRows();
    batchHost_ = std::make_unique<GuiBatchHost>(*this, *ProgressForm, std::move(batchIds), std::move(rowVariants),
                                                renders);
    // The batch converts with a copy of the settings: the dialog may change them meanwhile.
    batch_ = std::make_unique<deco>(config_, *batchHost_, std::move(batchRows), CheckedCount, KeepFolderBase,
                                    CancelRequested);
    batch_->SetWmaFormats(catalogue_.WMAFormats());
    const int workers = WorkersForJobs(config_.jobs, QThread::idealThreadCount());
    batch_->SetWorkers(workers);
    batchThread_ = std::make_unique<BatchThread>(*batch_);
    connect(batchThread_.get(), &QThread::finished, this, &Tmainform::OnThread, Qt::QueuedConnection);
    batchThread_->start();

    double audioSeconds = 0;
    for (int r = 0; r < rows->count(); ++r)
        if (rows->isChecked(r)) audioSeconds += renders * DurationSeconds(rows->item(r).duration);
    failures_.clear();
    summaryPending_ = true;
    ProgressForm->BatchStarted(this, std::min(workers, std::max(CheckedCount, 1)), CheckedCount, audioSeconds);
    ProgressForm->exec();
    // Closed with Ok after the batch: the failures are summed up now; after a Cancel, once
    // the batch has ended (OnThread).
    if (!ConversionRunning) showFailureSummary();
}

void Tmainform::showFailureSummary() {
    if (!summaryPending_ || Automated) return;
    summaryPending_ = false;
    if (failures_.isEmpty()) return;
    // The progress window's log is gone with it: what failed and why stays readable here
    // (and in the row's status tip and the status bar).
    QStringList lines;
    constexpr int MostShown = 15;
    for (int i = 0; i < failures_.size() && i < MostShown; ++i) lines << failures_[i];
    if (failures_.size() > MostShown) lines << tr("... and %n more.", nullptr, static_cast<int>(failures_.size() - MostShown));
    Dialogs().message(this, MsgIcon::Warning, tr("Conversion finished"),
                      tr("%n file(s) could not be converted:", nullptr, static_cast<int>(failures_.size())) +
                          QStringLiteral("\n\n") + lines.join(u'\n'));
}

void Tmainform::OnThread() {
    if (!batchThread_) return;
    batchThread_->wait();
    variants_.reset();
    ConversionRunning = false;
    settings_->setBusy(false);
    // The kept-structure rule may have added a "/" to the output folder: keep it unless
    // the user picked another folder meanwhile.
    const BatchPlan plan = batch_->Plan();
    if (config_.output == outputAtConvert_) config_.output = plan.outputFolder;
    markRowsNotReached();
    // The counts as the rows say them: a file an exception ended failed too.
    const GuiBatchHost::Outcomes ended = batchHost_->outcomes();
    ProgressForm->BatchFinished(batch_->CheckedCount(), ended.failed, ended.kept);
    notes_->notify(BatchNoteFor(ended.done, ended.failed, CancelRequested.load(), ended.kept),
                   config_.samefolder ? QString() : QFile::decodeName(plan.outputFolder.c_str()));
    batchThread_.reset();
    batchHost_.reset();
    emit batchFinished();
    if (interrupted_ && !Automated) {
        close();
        return;
    }
    if (!ProgressForm->isVisible()) showFailureSummary();
    scanFoldersHandedOver();
    if (Automated) {
        ProgressForm->done(QDialog::Accepted);
        // Interrupted: the program ends without its closing steps, as a run that could not start.
        if (interrupted_) return terminateAutomated(InterruptedExitCode);
        close();
        exitWith(0);
    }
}

void Tmainform::markWaitingRows() {
    TFileListModel* rows = VST->listModel();
    for (int r = 0; r < rows->count(); ++r)
        if (rows->isChecked(r)) rows->setStatus(r, WaitingStatus());
}

void Tmainform::markRowsNotReached() {
    TFileListModel* rows = VST->listModel();
    QMap<int, QStringList> unreachedVariants;  // by list row
    for (std::size_t i = 0; i < batchRowIds_.size(); ++i) {
        const int row = rows->rowOfId(batchRowIds_[i]);
        if (row < 0) continue;
        if (batch_->Status(i) == StatusProcessing && rows->item(row).status == QLatin1String("Processing...")) {
            // Stopped without a word (an abort): it did not convert, and the row says so.
            rows->setStatus(row, QStringLiteral("Canceled"), tr("Not converted: the conversion of this file was stopped."));
            rows->setChecked(row, false);
            continue;
        }
        if (!batch_->Rows()[i].checked || !batch_->Status(i).empty()) continue;
        // A cancel ended the batch before this file: it stays ticked for the next Convert.
        if (const int variant = batch_->Rows()[i].variant; variant > 0) {
            unreachedVariants[row] << QString::number(variant);
            continue;
        }
        rows->setStatus(row, QStringLiteral("Canceled"), tr("Not converted: the batch was cancelled before this file."));
    }
    // Of a file with timbre variants, the ones the batch did not reach are named.
    for (auto it = unreachedVariants.cbegin(); it != unreachedVariants.cend(); ++it)
        rows->setStatus(it.key(), QStringLiteral("Canceled"),
                        (it.value().size() == 1 ? tr("Not converted: the batch was cancelled before variant %1 of this file.")
                                                : tr("Not converted: the batch was cancelled before variants %1 of this file."))
                            .arg(it.value().join(QStringLiteral(", "))));
    batchRowIds_.clear();
    showRowDetail();
}

void Tmainform::showRowDetail() {
    const int row = VST->currentIndex().isValid() ? VST->currentIndex().row() : -1;
    TFileListModel* rows = VST->listModel();
    if (row < 0 || row >= rows->count() || rows->whyOf(row).isEmpty()) {
        // Only a detail of this kind goes: what the last Add said stays until replaced.
        if (rowDetailShown_) statusBar()->clearMessage();
        rowDetailShown_ = false;
        return;
    }
    rowDetailShown_ = true;
    statusBar()->showMessage(rows->item(row).name + QStringLiteral(": ") + rows->whyOf(row));
}

void Tmainform::ListFailure(const QString& file, const QString& why) {
    failures_ << file + (why.isEmpty() ? QString() : QStringLiteral("\n    ") + why);
}

void Tmainform::UpdateRowStatus(quint64 rowId, const QString& status, const QString& error, bool listFailure) {
    TFileListModel* rows = VST->listModel();
    const int row = rows->rowOfId(rowId);
    if (row < 0) return;
    rows->setStatus(row, status, error);
    if (status == QLatin1String("Failed!") && listFailure) ListFailure(rows->item(row).path, error);
    if (status != QLatin1String("Processing...")) {
        rows->setChecked(row, false);  // a finished row, whatever its result
        validatecheckbox();
    }
    const QModelIndex cell = rows->index(row, 0);
    VST->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    VST->scrollTo(cell);
    showRowDetail();
}

}  // namespace quavrel
