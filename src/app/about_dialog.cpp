// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "app/app_icons.h"
#include "app/dialog_service.h"
#include "app/maker_info.h"
#include "app/update/maker_site.h"

namespace quavrel {

namespace {

struct Library {
    const char* name;
    const char* use;
    const char* licence;
};

// What the program is built on (Debian's packages), each with its licence.
const Library Libraries[] = {
    {"Qt", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "windows and dialogs"), "LGPL-3.0"},
    {"FluidSynth", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "SoundFont synthesiser"), "LGPL-2.1+"},
    {"libsoxr", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "sample-rate conversion"), "LGPL-2.1+"},
    {"libebur128", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "loudness measurement"), "MIT"},
    {"LAME", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "MP3 encoder"), "LGPL-2.0+"},
    {"libvorbis, libogg", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "Ogg Vorbis encoder"), "BSD-3-Clause"},
    {"libFLAC", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "FLAC encoder"), "BSD-3-Clause"},
    {"opencore-amr, vo-amrwbenc", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "AMR encoders"), "Apache-2.0"},
    {"FFmpeg", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "WMA and AAC encoders, containers"), "LGPL-2.1+"},
    {"libopusenc, libopus", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "Opus encoder"), "BSD-3-Clause"},
    {"TagLib", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "tags"), "LGPL-2.1 / MPL-1.1"},
    {"SDL2", QT_TRANSLATE_NOOP("quavrel::TAboutDialog", "preview playback"), "Zlib"},
};

}  // namespace

TAboutDialog::TAboutDialog(const QString& versionText, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About %1").arg(QString::fromLatin1(ProductName)));
    auto* picture = new QLabel(this);
    picture->setPixmap(IconFor(AppIcon::Program).pixmap(48, 48));

    QString rows;
    for (const Library& l : Libraries)
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromLatin1(l.name), tr(l.use), QString::fromLatin1(l.licence));
    const QString site = ProductPageUrl().toString();
    // Links take the palette's link colour (no colour of our own), so they read on dark themes.
    const QString html =
        QStringLiteral("<h2>%1 %2</h2><p>%3</p><p><a href=\"%4\">%4</a></p><h3>%5</h3>"
                       "<table cellspacing=\"0\" cellpadding=\"2\">%6</table><h3>%7</h3><p>%8</p>")
            .arg(QString::fromLatin1(ProductName), versionText.toHtmlEscaped(),
                 tr("Converts MIDI files to MP3, WMA, Ogg Vorbis, WAV, AMR, FLAC, APE, Opus and AAC through a "
                    "SoundFont synthesiser."),
                 site.toHtmlEscaped(), tr("Built on"), rows, tr("Credits"),
                 tr("The APE encoder is Quavrel's own. Thanks to the authors of every library above, and to the "
                    "makers of the General MIDI SoundFonts that Debian ships.")) +
        QStringLiteral("<h3>%1</h3><p>%2</p>")
            .arg(tr("Licence"), tr("Quavrel is free software under the GNU General Public License, version 3 or "
                                   "later (GPL-3.0-or-later), and comes with NO WARRANTY. The licence's text is in "
                                   "/usr/share/common-licenses/GPL-3."));
    text_ = new QLabel(html, this);
    text_->setObjectName(QStringLiteral("aboutText"));
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(text_, &QLabel::linkActivated, this, [this](const QString& url) { OpenOrSay(this, QUrl(url)); });

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(text_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* aboutQt = buttons->addButton(tr("About Qt"), QDialogButtonBox::HelpRole);
    connect(aboutQt, &QPushButton::clicked, this, [this] { QMessageBox::aboutQt(this); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addWidget(scroll, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head, 1);
    layout->addWidget(buttons);
    resize(520, 480);
}

QString TAboutDialog::text() const { return text_->text(); }

}  // namespace quavrel
