// SPDX-License-Identifier: GPL-3.0-or-later
// Tmainform: what became of the files one command offered to the list (Add, a drop, a scan,
// a hand-over): said in the status bar when the command has ended, with the skipped files
// named (or offered as a list), so nothing is skipped unseen; an unattended run says it
// on stderr.
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QToolButton>

#include "app/dialog_service.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/main_window.h"

namespace quavrel {

namespace {

// Named inline up to this many; more are offered as a list.
constexpr int MostNamedInline = 3;
constexpr int MostListed = 40;

}  // namespace

bool Tmainform::addfile(const QString& filePath) {
    TFileListModel* rows = VST->listModel();
    if (rows->contains(filePath)) {
        ++tally_.listed;
        tally_.skipped << SkippedFile{filePath, tr("already in the list")};
        return false;
    }
    const bool added = rows->addfile(filePath);
    ++(added ? tally_.added : tally_.unreadable);
    if (!added) tally_.skipped << SkippedFile{filePath, tr("could not be read as MIDI")};
    return added;
}

void Tmainform::skippedNotMidi(const QStringList& paths) {
    tally_.notMidi += static_cast<int>(paths.size());
    for (const QString& path : paths)
        tally_.skipped << SkippedFile{path, QFileInfo::exists(path) ? tr("not MIDI (by extension)") : tr("no such file or folder")};
}

void Tmainform::beginAddTally() { tally_ = AddTally{}; }

void Tmainform::reportAddTally(const QString& more) {
    const AddTally t = tally_;
    tally_ = AddTally{};
    lastSkipped_ = t.skipped;
    if (skippedButton_) skippedButton_->setVisible(!lastSkipped_.isEmpty());
    if (Automated) {
        // Nobody reads the status bar: each skipped file is named where the run's log goes.
        for (const SkippedFile& s : t.skipped) SayOnStderr(QDir::toNativeSeparators(s.path) + QStringLiteral(": skipped, ") + s.why);
        return;
    }
    if (t.added + t.listed + t.unreadable + t.notMidi == 0 && more.isEmpty()) return;
    QStringList skipped;
    if (t.notMidi) skipped << tr("%n not MIDI (by extension)", nullptr, t.notMidi);
    if (t.unreadable) skipped << tr("%n could not be read as MIDI", nullptr, t.unreadable);
    if (t.listed) skipped << tr("%n already in the list", nullptr, t.listed);
    QString text = tr("Added %n file(s).", nullptr, t.added);
    if (!skipped.isEmpty()) text += u' ' + tr("Skipped: %1.").arg(skipped.join(QStringLiteral(", ")));
    // The files themselves: named when they are few, else behind the button beside.
    if (!t.skipped.isEmpty() && t.skipped.size() <= MostNamedInline) {
        QStringList names;
        for (const SkippedFile& s : t.skipped) names << QDir::toNativeSeparators(s.path);
        text += u' ' + names.join(QStringLiteral(", "));
    }
    if (!more.isEmpty()) text += u' ' + more;
    rowDetailShown_ = false;
    statusBar()->showMessage(text);
}

QWidget* Tmainform::buildSkippedButton() {
    skippedButton_ = new QToolButton(statusBar());
    skippedButton_->setObjectName(QStringLiteral("skippedFiles"));
    skippedButton_->setText(tr("Skipped files..."));
    skippedButton_->setAutoRaise(true);
    skippedButton_->hide();
    connect(skippedButton_, &QToolButton::clicked, this, &Tmainform::showSkippedFiles);
    return skippedButton_;
}

void Tmainform::showSkippedFiles() {
    if (lastSkipped_.isEmpty()) return;
    QStringList lines;
    for (int i = 0; i < lastSkipped_.size() && i < MostListed; ++i)
        lines << QDir::toNativeSeparators(lastSkipped_[i].path) + QStringLiteral(": ") + lastSkipped_[i].why;
    if (lastSkipped_.size() > MostListed)
        lines << tr("... and %n more.", nullptr, static_cast<int>(lastSkipped_.size() - MostListed));
    Dialogs().message(this, MsgIcon::Information, tr("Skipped files"),
                      tr("%n file(s) were not added to the list:", nullptr, static_cast<int>(lastSkipped_.size())) +
                          QStringLiteral("\n\n") + lines.join(u'\n'));
}

}  // namespace quavrel
