// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gui_batch_host.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include "app/app_state.h"
#include "app/dialog_service.h"
#include "app/engine_texts.h"
#include "app/file_list_model.h"
#include "app/main_window.h"
#include "app/progress_form.h"
#include "engine/batch.h"
#include "engine/midi_reader.h"

namespace quavrel {

namespace {

// The row a worker thread converts now: the messages its writer shows name that file.
thread_local int currentRow = -1;

// A cause that says the output cannot be written (a read-only or full folder, a folder that
// went away): every file of the batch going there fails the same way. A source that cannot
// be read is not one of them.
bool IsUnwritable(const QString& why) {
    return why.startsWith(QLatin1String("Cannot create a file in the folder of")) ||
           why.startsWith(QLatin1String("Cannot give the output its name")) ||
           why.contains(QLatin1String("Read-only file system")) || why.contains(QLatin1String("No space left on device"));
}

QString UnwritableFix() {
    return GuiBatchHost::tr("Choose another output folder (Browse), one you may write to, and convert again.");
}

// Matches by substring, whatever the case, so "Conversion error" gets the error icon. Error is
// tested first and wins when a caption holds both words; a caption with neither gets the
// information icon.
MsgIcon IconForCaption(const std::string& caption) {
    const QString c = QString::fromStdString(caption);
    if (c.contains(QLatin1String("Error"), Qt::CaseInsensitive)) return MsgIcon::Error;
    if (c.contains(QLatin1String("Warning"), Qt::CaseInsensitive)) return MsgIcon::Warning;
    return MsgIcon::Information;
}

}  // namespace

GuiBatchHost::GuiBatchHost(Tmainform& mainWindow, TProgressForm& progress, std::vector<quint64> rowIds,
                           std::vector<int> variants, int variantCount)
    : main_(mainWindow), progress_(progress), rowIds_(std::move(rowIds)), variants_(std::move(variants)),
      variantCount_(variantCount) {}

int GuiBatchHost::variantOf(int row) const {
    return row >= 0 && row < static_cast<int>(variants_.size()) ? variants_[static_cast<std::size_t>(row)] : 0;
}

QString GuiBatchHost::fileOfRow(int row, quint64 id) const {
    const QString path = pathOfRow(id);
    const int variant = variantOf(row);
    return variant > 0 ? tr("%1 (variant %2 of %3)").arg(path).arg(variant).arg(variantCount_) : path;
}

template <typename Work>
void GuiBatchHost::onMainThread(Work&& work) {
    // A blocking queued call to the caller's own thread would deadlock, so work already on this
    // object's thread runs directly.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    // The caller stays blocked until the work is done, which is why the lambdas passed in may
    // capture its locals by reference.
    QMetaObject::invokeMethod(this, std::forward<Work>(work), Qt::BlockingQueuedConnection);
}

QString GuiBatchHost::pathOfRow(quint64 id) const {
    const int listRow = main_.listModel()->rowOfId(id);
    return listRow < 0 ? QString() : main_.listModel()->item(listRow).path;
}

void GuiBatchHost::showMessage(const std::string& caption, const std::string& text) {
    const int row = currentRow;
    onMainThread([&] {
        const MessageSubject about(row >= 0 && row < static_cast<int>(rowIds_.size())
                                       ? pathOfRow(rowIds_[static_cast<std::size_t>(row)])
                                       : QString());
        Dialogs().message(nullptr, IconForCaption(caption), QString::fromStdString(caption), QString::fromStdString(text));
    });
}

void GuiBatchHost::postProgress(int filePercent, int overallPercent) {
    // The posted lambda runs after this call has returned, so it holds copies. With the window as
    // receiver, Qt drops the call if the window is destroyed first.
    TProgressForm* progress = &progress_;
    QMetaObject::invokeMethod(progress, [progress, filePercent, overallPercent] {
        progress->convProgress(filePercent, overallPercent);
    }, Qt::QueuedConnection);
}

std::unique_ptr<TMIDIReader> GuiBatchHost::openSource(const std::string& path, int sampleRate, bool effects) {
    std::unique_ptr<TMIDIReader> reader;
    // The qualified name calls the base version; an unqualified call would come back to this
    // override and recurse.
    onMainThread([&] { reader = BatchHost::openSource(path, sampleRate, effects); });
    return reader;
}

void GuiBatchHost::updateRowStatus(int row, const std::string& status, const std::string& error) {
    if (row < 0 || row >= static_cast<int>(rowIds_.size())) return;
    const quint64 id = rowIds_[static_cast<std::size_t>(row)];
    const QString shown = QString::fromStdString(status);
    currentRow = shown == QLatin1String("Processing...") ? row : -1;
    onMainThread([&] {
        // The progress window's worker rows follow the files that start and end.
        if (shown == QLatin1String("Processing...")) {
            main_.UpdateRowStatus(id, shown, QString::fromStdString(error));
            progress_.fileStarted(row, tr("Current File: ") + fileOfRow(row, id));
            return;
        }
        fileEnded(row, id, shown, QString::fromStdString(error));
    });
}

void GuiBatchHost::fileEnded(int row, quint64 id, const QString& status, const QString& error) {
    // A file that could not be written says what to do about it, on its row too.
    const QString why = IsUnwritable(error) ? error + u'\n' + UnwritableFix() : error;
    if (variantOf(row) > 0)
        variantEnded(row, id, status, why);
    else
        main_.UpdateRowStatus(id, status, why);
    progress_.fileEnded(row, status);
    // Every file leaves a line, not only those that failed or were cancelled.
    const QString path = fileOfRow(row, id);
    if (status == QLatin1String("Done!")) {
        ++outcomes_.done;
        progress_.addLog(tr("Converted: %1").arg(path));
    } else if (status == QLatin1String("Failed!")) {
        ++outcomes_.failed;
    } else if (status == QLatin1String("Canceled") && error == QString::fromStdString(KeptReason)) {
        ++outcomes_.kept;
        progress_.addLog(tr("Kept, output exists: %1").arg(path));
    }
}

namespace {
// How bad an end is, for the one status a list row of several variants shows.
int Severity(const QString& status) {
    if (status == QLatin1String("Failed!")) return 2;
    if (status == QLatin1String("Canceled")) return 1;
    return 0;
}
}  // namespace

void GuiBatchHost::variantEnded(int row, quint64 id, const QString& status, const QString& why) {
    VariantEnds& ends = variantEnds_[id];
    ++ends.ended;
    if (ends.status.isEmpty() || Severity(status) > Severity(ends.status)) ends.status = status;
    if (!why.isEmpty()) ends.why << tr("Variant %1: %2").arg(variantOf(row)).arg(why);
    // Each failed variant is one failed file of the batch's summary.
    if (status == QLatin1String("Failed!")) main_.ListFailure(fileOfRow(row, id), why);
    if (ends.ended < variantCount_) {
        main_.UpdateRowStatus(id, QStringLiteral("Processing..."), QString());
        return;
    }
    main_.UpdateRowStatus(id, ends.status, ends.why.join(u'\n'), /*listFailure=*/false);
    variantEnds_.erase(id);
}

void GuiBatchHost::showRowException(int row, const std::string& message) {
    if (row < 0 || row >= static_cast<int>(rowIds_.size())) return showException(message);
    const quint64 id = rowIds_[static_cast<std::size_t>(row)];
    currentRow = -1;
    onMainThread([&] {
        const QString why = QString::fromStdString(message);
        const QString path = fileOfRow(row, id);
        // The file failed: its row, the log and the counts say so, as for any failed file.
        progress_.addLog(EngineLogLine(QStringLiteral("Conversion failed for: ") + path + QStringLiteral(": ") + why));
        fileEnded(row, id, QStringLiteral("Failed!"), why);
        const MessageSubject about(path);
        if (!IsUnwritable(why)) {
            ShowStandardError(why);
            return;
        }
        // A folder that cannot be written fails every file bound for it: asked once a batch.
        if (unwritableShown_) return;
        unwritableShown_ = true;
        if (Unattended()) {
            // Nobody to ask: said once, and the batch goes on (each file's line says its end).
            SayOnStderr(path + QStringLiteral(": ") + why + u' ' + UnwritableFix());
            return;
        }
        const MsgResult answer = Dialogs().message(
            nullptr, MsgIcon::Error, tr("Error!"),
            why + QStringLiteral("\n\n") + UnwritableFix() + QStringLiteral("\n\n") +
                tr("Stop the batch? Other files bound for this folder fail the same way (they are not asked about "
                   "again)."),
            MsgButtons::YesNo);
        if (answer == MsgResult::Yes) RequestCancel();
    });
}

void GuiBatchHost::rowProgress(int row, int filePercent) {
    TProgressForm* progress = &progress_;
    QMetaObject::invokeMethod(progress, [progress, row, filePercent] { progress->fileProgress(row, filePercent); },
                              Qt::QueuedConnection);
}

void GuiBatchHost::showCurrentFile(const std::string& label) {
    onMainThread([&] { progress_.setFileLabel(QFile::decodeName(label.c_str())); });
}

void GuiBatchHost::rowDetails(int row, const FileDetails& details) {
    if (row < 0 || row >= static_cast<int>(rowIds_.size())) return;
    const quint64 id = rowIds_[static_cast<std::size_t>(row)];
    // The text is put together on the calling thread, so the main thread is held only for the
    // model update.
    QStringList lines;
    QStringList fonts;
    for (const std::string& font : details.soundFonts) fonts << QString::fromStdString(font);
    if (!fonts.isEmpty()) lines << QStringLiteral("SoundFonts: ") + fonts.join(QStringLiteral(", "));
    for (const std::string& note : details.notes) lines << QString::fromStdString(note);
    onMainThread([&] {
        const int listRow = main_.listModel()->rowOfId(id);
        if (listRow >= 0) main_.listModel()->setSoundInfo(listRow, lines.join(u'\n'));
    });
}

void GuiBatchHost::addLog(const std::string& line) {
    onMainThread([&] { progress_.addLog(EngineLogLine(QFile::decodeName(line.c_str()))); });
}

namespace {
// The output a worker was last asked about: the save dialog after its No opens there.
thread_local std::string lastAskedOutput;
}  // namespace

bool GuiBatchHost::askOverwrite(const std::string& path) {
    const std::lock_guard hold(questionMutex_);
    // Kept per thread because the mutex is released between this question and askSaveAs, and
    // another worker may ask in between.
    lastAskedOutput = path;
    // Tested under the lock, so workers that queued behind the question answered for all get that
    // answer without a dialog.
    if (answerForAll_) return *answerForAll_;
    MsgResult answer = MsgResult::Yes;
    onMainThread([&] {
        // The question as it always read, then the file it is about.
        const QString text = tr("This file already exists. Overwrite?") + u'\n' +
                             QFile::decodeName(path.c_str());
        answer = Dialogs().message(nullptr, MsgIcon::Question, tr("Confirmation"), text,
                                   MsgButtons::YesNoAll);
    });
    // A plain Yes or No leaves answerForAll_ unset, and the next existing file is asked about
    // again.
    if (answer == MsgResult::YesToAll) answerForAll_ = true;
    if (answer == MsgResult::NoToAll) answerForAll_ = false;
    return answer == MsgResult::Yes || answer == MsgResult::YesToAll;
}

std::optional<std::string> GuiBatchHost::askSaveAs(const std::string& filter, const std::string& defaultExt,
                                                   const std::string& folder) {
    const std::lock_guard hold(questionMutex_);
    // "No to All" keeps every existing file: no dialog for another name. Nobody picks one
    // in an unattended run either.
    if ((answerForAll_ && !*answerForAll_) || Unattended()) return std::nullopt;
    // The dialog opens in the output's folder with the output's own name filled in.
    const QString asked = QFile::decodeName(lastAskedOutput.c_str());
    const QString start = asked.isEmpty() ? QFile::decodeName(folder.c_str()) : asked;
    QString chosen;
    onMainThread([&] {
        chosen = Dialogs().saveFileName(nullptr, start, QtFileFilter(QString::fromStdString(filter)),
                                        QString::fromStdString(defaultExt));
    });
    if (chosen.isEmpty()) return std::nullopt;
    return QFile::encodeName(chosen).toStdString();
}

void GuiBatchHost::showException(const std::string& message) {
    onMainThread([&] { ShowStandardError(QString::fromStdString(message)); });
}

void GuiBatchHost::requestAttention() {
    Tmainform* main = &main_;
    QMetaObject::invokeMethod(main, [main] { QApplication::alert(main); }, Qt::QueuedConnection);
}

void GuiBatchHost::openFolder(const std::string& folder) {
    const QUrl url = QUrl::fromLocalFile(QFile::decodeName(folder.c_str()));
    // Posted, so the caller does not wait for the folder to open; the URL is captured by value
    // because it must outlive this call.
    QMetaObject::invokeMethod(&main_, [url] { OpenOrSay(nullptr, url); }, Qt::QueuedConnection);
}

}  // namespace quavrel
