// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's SoundFont page: the font in use, its description and presets, and
// its volume for this run.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/app_icons.h"
#include "app/dialog_service.h"
#include "app/settings/settings_form.h"
#include "app/settings/settings_widgets.h"
#include "engine/audio_engine.h"

namespace quavrel {

namespace {

constexpr int DescriptionWidth = 300;
// The voice limits the converter takes (--polyphony).
constexpr int MinPolyphony = 8;
constexpr int MaxPolyphony = 4096;

// One line, cut after a whole word with "..." when it is wider than `width`.
QString CutAtWord(const QString& text, const QFontMetrics& fm, int width) {
    if (fm.horizontalAdvance(text) <= width) return text;
    QStringList words = text.split(u' ');
    while (words.size() > 1) {
        words.removeLast();
        const QString candidate = words.join(u' ') + QStringLiteral("...");
        if (fm.horizontalAdvance(candidate) <= width) return candidate;
    }
    return fm.elidedText(text, Qt::ElideRight, width);
}

}  // namespace

QWidget* Tsettingsform::buildSoundFont() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(Caption(tr("SoundFont:"), page));
    auto* row = new QHBoxLayout;
    sfname = new QLineEdit(page);
    sfname->setObjectName(QStringLiteral("sfname"));
    sfname->setReadOnly(true);
    selsf = new QToolButton(page);
    selsf->setObjectName(QStringLiteral("selsf"));
    selsf->setIcon(IconFor(AppIcon::Open));
    selsf->setToolTip(tr("Load SoundFont"));
    selsf->setAutoRaise(true);
    row->addWidget(sfname, 1);
    row->addWidget(selsf);
    column->addLayout(row);
    column->addSpacing(8);
    sfdescr = new QLabel(page);
    sfdescr->setObjectName(QStringLiteral("sfdescr"));
    sfdescr->setFixedWidth(DescriptionWidth);
    sfpresets = new QLabel(page);
    sfpresets->setObjectName(QStringLiteral("sfpresets"));
    column->addWidget(sfdescr);
    column->addWidget(sfpresets);
    column->addSpacing(12);
    column->addWidget(Caption(tr("SoundFont Volume Level"), page));
    sflevel = new QSlider(Qt::Horizontal, page);
    sflevel->setObjectName(QStringLiteral("sflevel"));
    sflevel->setRange(0, 100);
    sflevel->setTickPosition(QSlider::TicksBelow);
    sflevel->setTickInterval(10);
    column->addWidget(WithValue(page, sflevel, sflevel, QStringLiteral(" %")));
    column->addSpacing(12);
    // How many voices the synthesiser plays the font with at once (a setting, unlike the volume).
    polyphony = MakeSpin(page, "polyphony", MinPolyphony, MaxPolyphony, tr(" voices"));
    polyphony->setToolTip(tr("The most voices the synthesiser sounds at once (default 256). A note beyond them takes "
                             "the voice of an older one; the note audit counts that voice as stolen"));
    auto* polyphonyRow = new QHBoxLayout;
    polyphonyRow->addWidget(Caption(tr("Polyphony:"), page));
    polyphonyRow->addWidget(polyphony);
    polyphonyRow->addStretch(1);
    column->addLayout(polyphonyRow);
    column->addStretch(1);
    connect(selsf, &QToolButton::clicked, this, &Tsettingsform::selsfClick);
    // The volume acts on the loaded font for this run only; it is not a setting.
    connect(sflevel, &QSlider::valueChanged, this, [](int value) { SetSoundFontVolume(static_cast<float>(value) / 100.0f); });
    connect(polyphony, &QSpinBox::valueChanged, this, [this](int voices) { config_.polyphony = voices; });
    return page;
}

void Tsettingsform::showSoundFontInfo() {
    sfname->setText(QString::fromStdString(config_.soundfont));
    const QString description = QString::fromStdString(GetSoundFontDescription());
    sfdescr->setText(CutAtWord(description, sfdescr->fontMetrics(), DescriptionWidth));
    sfdescr->setToolTip(description);
    sfpresets->setText(QString::fromStdString(GetSoundFontPresets()));
    ShowSlider(sflevel, static_cast<int>(std::lround(GetSoundFontVolume() * 100.0f)));
    ShowSpin(polyphony, config_.polyphony);
}

void Tsettingsform::selsfClick() {
    const QString chosen = Dialogs().openFileName(this, QString::fromStdString(config_.soundfont),
                                                  QtFileFilter(QStringLiteral("SoundFont|*.sf2;*.sf3;*.dls;")));
    if (chosen.isEmpty()) return;
    if (!LoadSoundFont(chosen.toStdString())) {
        // The font before stays bound: its labels and the setting stay as they were.
        Dialogs().message(this, MsgIcon::Error, tr("Error"),
                          tr("Can not load the SoundFont %1:\n%2")
                              .arg(chosen, QString::fromStdString(SoundFontError())));
        return;
    }
    config_.soundfont = chosen.toStdString();
    showSoundFontInfo();
}

}  // namespace quavrel
