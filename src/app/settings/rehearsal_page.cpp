// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/rehearsal_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "app/settings/settings_widgets.h"
#include "engine/convert_checks.h"
#include "engine/rehearsal/click_track.h"
#include "engine/rehearsal/rehearsal_mix.h"
#include "engine/rehearsal/rehearsal_set.h"
#include "engine/rehearsal/song_changes.h"

namespace quavrel {

RehearsalPage::RehearsalPage(TConfig& config, QWidget* parent) : QWidget(parent), config_(config) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    auto* form = new QFormLayout;
    tempo_ = MakeSpin(this, "tempo", MinTempoPercent, MaxTempoPercent, QStringLiteral(" %"));
    tempo_->setToolTip(tr("Every tempo of the file at this share of the written one; the pitch stays"));
    transpose_ = MakeSpin(this, "transpose", -MaxTransposeSemitones, MaxTransposeSemitones, tr(" semitones"));
    transpose_->setToolTip(tr("Every note but the drums moved up or down"));
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("rangefrom"));
    from_->setPlaceholderText(tr("The start (bar:17 or seconds)"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("rangeto"));
    to_->setPlaceholderText(tr("The end (bar:24 or seconds)"));
    countIn_ = MakeSpin(this, "countin", 0, MaxCountInBars, tr(" bars"));
    countIn_->setSpecialValueText(tr("None"));
    click_ = new QCheckBox(tr("A click on every beat"), this);
    click_->setObjectName(QStringLiteral("click"));
    mode_ = new QComboBox(this);
    mode_->setObjectName(QStringLiteral("rehearsal"));
    mode_->addItems({tr("Off"), tr("The part forward"), tr("The part left, the others right"),
                     tr("The part left, the others lowered right"), tr("Everything but the part"), tr("The part alone")});
    parts_ = new QLineEdit(this);
    parts_->setObjectName(QStringLiteral("rehearsalparts"));
    parts_->setPlaceholderText(tr("Soprano, channel:2, stem:3 or family:Strings"));
    parts_->setToolTip(tr("A track name (* and ? as wildcards), channel:N, stem:N or family:NAME; "
                          "\",\" joins voices into one part, \";\" separates the parts of a set"));
    othersDb_ = MakeSpin(this, "othersdb", QuietestOthersDb, 0, QStringLiteral(" dB"));
    set_ = new QCheckBox(tr("Every part's mix beside the full mix (a set)"), this);
    set_->setObjectName(QStringLiteral("rehearsalset"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("rehearsalproblem"));
    problem_->setWordWrap(true);
    form->addRow(tr("Practice tempo:"), tempo_);
    form->addRow(tr("Transpose:"), transpose_);
    form->addRow(tr("From:"), from_);
    form->addRow(tr("To:"), to_);
    form->addRow(tr("Count-in:"), countIn_);
    form->addRow(QString(), click_);
    form->addRow(tr("Rehearsal mix:"), mode_);
    form->addRow(tr("Part:"), parts_);
    form->addRow(tr("Others at:"), othersDb_);
    column->addLayout(form);
    column->addWidget(set_);
    column->addWidget(problem_);
    column->addStretch(1);

    connect(tempo_, &QSpinBox::valueChanged, this, [this](int v) { config_.tempo = v; });
    connect(transpose_, &QSpinBox::valueChanged, this, [this](int v) { config_.transpose = v; });
    connect(from_, &QLineEdit::textEdited, this, [this](const QString& text) {
        config_.rangefrom = text.trimmed().toStdString();
        showProblem();
    });
    connect(to_, &QLineEdit::textEdited, this, [this](const QString& text) {
        config_.rangeto = text.trimmed().toStdString();
        showProblem();
    });
    connect(countIn_, &QSpinBox::valueChanged, this, [this](int v) { config_.countin = v; });
    connect(click_, &QCheckBox::toggled, this, [this](bool on) { config_.click = on; });
    connect(mode_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.rehearsal = i;
        showProblem();
    });
    connect(parts_, &QLineEdit::textEdited, this, [this](const QString& text) {
        config_.rehearsalparts = text.toStdString();
        showProblem();
    });
    connect(othersDb_, &QSpinBox::valueChanged, this, [this](int v) { config_.othersdb = v; });
    connect(set_, &QCheckBox::toggled, this, [this](bool on) {
        config_.rehearsalset = on;
        showProblem();
    });
}

void RehearsalPage::showConfig() {
    const QSignalBlocker a(tempo_), b(transpose_), c(mode_), d(parts_), e(othersDb_), f(set_), g(from_), h(to_),
        i(countIn_), j(click_);
    from_->setText(QString::fromStdString(config_.rangefrom));
    to_->setText(QString::fromStdString(config_.rangeto));
    countIn_->setValue(config_.countin);
    click_->setChecked(config_.click);
    tempo_->setValue(config_.tempo);
    transpose_->setValue(config_.transpose);
    mode_->setCurrentIndex(std::clamp(config_.rehearsal, 0, RehearsalModeCount - 1));
    parts_->setText(QString::fromStdString(config_.rehearsalparts));
    othersDb_->setValue(config_.othersdb);
    set_->setChecked(config_.rehearsalset);
    showProblem();
}

// What Convert would refuse, said where it is set.
void RehearsalPage::showProblem() {
    const bool on = RehearsalModeOf(config_) != RehearsalMode::Off;
    parts_->setEnabled(on);
    othersDb_->setEnabled(on);
    std::string problem = RehearsalSettingsProblem(config_);
    if (problem.empty()) problem = PlayedRangeProblem(config_);
    problem_->setText(QString::fromStdString(problem));
}

}  // namespace quavrel
