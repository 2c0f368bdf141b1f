// SPDX-License-Identifier: GPL-3.0-or-later
// Tmainform: what a first start needs: a missing output folder offered for creation (at
// Convert and when typed into the folder box), file dialogs that start at home, and the
// SoundFont bar that says at once when there is no usable SoundFont.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "app/dialog_service.h"
#include "app/main_window.h"
#include "app/settings/settings_form.h"

namespace quavrel {

QString Tmainform::dialogStart(const std::string& remembered) const {
    const QString folder = QFile::decodeName(remembered.c_str());
    return folder.isEmpty() || !QFileInfo(folder).exists() ? QDir::homePath() : folder;
}

bool Tmainform::offerToCreateFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.exists()) return info.isDir();  // a file in the way is not offered
    if (Automated) return false;  // nobody to ask: the usual refusal follows
    const MsgResult answer = Dialogs().message(
        this, MsgIcon::Question, tr("Output Folder"),
        tr("The output folder does not exist:\n%1\n\nCreate it?").arg(QDir::toNativeSeparators(folder)),
        MsgButtons::YesNo);
    if (answer != MsgResult::Yes) return false;
    if (!QDir().mkpath(folder)) {
        Dialogs().message(this, MsgIcon::Error, tr("Error!"),
                          tr("Could not create the folder:\n%1").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    return true;
}

void Tmainform::pathEdited() {
    const QString typed = path->text().trimmed();
    const QString current = QFile::decodeName(config_.output.c_str());
    if (typed == current) return;
    // A typed folder is used as Browse would use it; a missing one only once it is created.
    if (!typed.isEmpty() && (QFileInfo(typed).isDir() || offerToCreateFolder(typed))) {
        config_.output = QFile::encodeName(QDir::cleanPath(typed)).toStdString();
        path->setText(QFile::decodeName(config_.output.c_str()));
        return;
    }
    path->setText(current);
}

QWidget* Tmainform::buildSoundFontBar(QWidget* parent) {
    soundFontBar_ = new QWidget(parent);
    soundFontBar_->setObjectName(QStringLiteral("soundFontBar"));
    soundFontBar_->setAutoFillBackground(true);
    soundFontBar_->setBackgroundRole(QPalette::ToolTipBase);
    soundFontBar_->setForegroundRole(QPalette::ToolTipText);
    auto* row = new QHBoxLayout(soundFontBar_);
    row->setContentsMargins(6, 3, 3, 3);
    soundFontText_ = new QLabel(soundFontBar_);
    soundFontText_->setWordWrap(true);
    soundFontText_->setForegroundRole(QPalette::ToolTipText);
    auto* choose = new QPushButton(tr("Choose SoundFont..."), soundFontBar_);
    choose->setObjectName(QStringLiteral("chooseSoundFont"));
    row->addWidget(soundFontText_, 1);
    row->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this] {
        settings_->showNode(Tsettingsform::NodeSoundFont);
        settings_->selsfClick();
        refreshSoundFontBar();
    });
    soundFontBar_->hide();
    return soundFontBar_;
}

void Tmainform::refreshSoundFontBar() {
    if (!soundFontBar_) return;
    const QString font = QFile::decodeName(config_.soundfont.c_str());
    const bool usable = !font.isEmpty() && QFileInfo(font).isFile();
    if (!usable)
        soundFontText_->setText(font.isEmpty() ? tr("No SoundFont is chosen: converting and the preview need one.")
                                               : tr("The SoundFont %1 does not exist: converting and the preview need "
                                                    "one.")
                                                     .arg(QDir::toNativeSeparators(font)));
    soundFontBar_->setVisible(!usable);
    fitMinimumSize();
}

void Tmainform::fitMinimumSize() {
    // The designed minimum, or more when the bar and the status bar need it: at the minimum
    // size every control keeps its full height. QMainWindow's own minimum ignores that the
    // SoundFont bar's wrapped text grows taller as the window gets narrower, so the height is
    // summed here from the bars' and the central layout's needs at the minimum width.
    QWidget* central = centralWidget();
    QLayout* controls = central ? central->layout() : nullptr;
    if (!controls) {
        setMinimumSize(QSize(420, 290).expandedTo(minimumSizeHint()));
        return;
    }
    controls->activate();
    const int width = std::max({420, minimumSizeHint().width(), controls->minimumSize().width()});
    int centralHeight = controls->minimumSize().height();
    if (controls->hasHeightForWidth()) centralHeight = std::max(centralHeight, controls->minimumHeightForWidth(width));
    int height = centralHeight;
    if (menuBar()->isVisibleTo(this)) height += menuBar()->heightForWidth(width) > 0 ? menuBar()->heightForWidth(width)
                                                                                      : menuBar()->sizeHint().height();
    if (toolbar_ && toolbar_->isVisibleTo(this) && toolBarArea(toolbar_) == Qt::TopToolBarArea)
        height += toolbar_->sizeHint().height();
    if (statusBar()->isVisibleTo(this)) height += statusBar()->sizeHint().height();
    setMinimumSize(QSize(width, std::max(290, height)));
}

}  // namespace quavrel
