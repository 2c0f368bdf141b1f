// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/stems_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

#include "app/settings/settings_widgets.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/stem_balance.h"

namespace quavrel {

StemsPage::StemsPage(TConfig& config, QWidget* parent) : QWidget(parent), config_(config) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    // Stems and note labels beside each output, from the same rendering.
    stems_ = MakeList(this, "stems", std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Off"),
                                                 QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "One per MIDI channel"),
                                                 QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "One per instrument")});
    stems_->setToolTip(tr("Also write each part to its own file in <name>.stems, with a manifest; "
                          "the parts add up to the output"));
    effects_ = MakeList(this, "stemeffects",
                        std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Each stem its own"),
                                   QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Dry stems + one effects stem")});
    effects_->setToolTip(tr("Reverb and chorus: in every stem, so that it sounds as in the mix, or in one "
                            "stem of their own (faster)"));
    labels_ = new QCheckBox(tr("Note labels (notes.csv)"), this);
    labels_->setObjectName(QStringLiteral("labels"));
    labels_->setToolTip(tr("Every note's start and end in seconds as rendered, pitch, velocity, "
                           "channel, program and stem"));
    auto* stemRows = new QFormLayout;
    stemRows->addRow(tr("Stems:"), stems_);
    stemRows->addRow(tr("Effects:"), effects_);
    stemRows->addRow(QString(), labels_);
    column->addLayout(stemRows);
    column->addSpacing(8);

    // How a collection of pieces becomes a dataset that training code reads. Each setting of
    // it is one row of the group's form, enabled where it applies (showWhatApplies).
    auto* dataset = new QGroupBox(tr("Dataset"), this);
    dataset->setObjectName(QStringLiteral("dataset"));
    auto* datasetRows = new QFormLayout(dataset);
    layout_ = MakeList(dataset, "layout",
                       std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "The mix beside <name>.stems"),
                                  QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "One folder per piece")});
    layout_->setToolTip(tr("One folder per piece: <name>/ with mix.<ext>, stems/S00.<ext>..., MIDI/S00.mid... "
                           "(what plays each stem alone), all_src.mid (the piece as rendered), metadata.yaml "
                           "and manifest.json, every path in them relative to the folder"));
    balance_ = MakeList(dataset, "stembalance",
                        std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "As in the mix"),
                                   QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Equal loudness")});
    balance_->setToolTip(tr("Equal loudness: every stem brought to the same integrated loudness before the stems "
                            "are summed, so that the mix is the sum of the balanced stems (each stem's gain in "
                            "metadata.yaml)"));
    datasetNote_ = new QLabel(tr("The dataset settings apply to stems: choose how the stems are made above."),
                              dataset);
    datasetNote_->setObjectName(QStringLiteral("datasetnote"));
    datasetNote_->setWordWrap(true);
    datasetRows->addRow(tr("Layout:"), layout_);
    datasetRows->addRow(tr("Stem balance:"), balance_);
    datasetRows->addRow(datasetNote_);
    column->addWidget(dataset);
    column->addStretch(1);

    connect(stems_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.stems = i;
        showWhatApplies();
        emit stemsChanged();
    });
    connect(effects_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.stemeffects = i;
    });
    connect(labels_, &QCheckBox::toggled, this, [this](bool on) { config_.labels = on; });
    connect(layout_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.layout = i;
    });
    connect(balance_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.stembalance = i;
    });
}

void StemsPage::showConfig() {
    ShowIndex(stems_, config_.stems);
    ShowIndex(effects_, config_.stemeffects);
    ShowCheck(labels_, config_.labels);
    ShowIndex(layout_, config_.layout);
    ShowIndex(balance_, config_.stembalance);
    showWhatApplies();
}

void StemsPage::showWhatApplies() {
    // The engine's own rules decide: the folder layout and the balance act on stems, and with
    // stems off a piece is written as ever whatever they say.
    TConfig inFolders = config_;
    inFolders.layout = 1;
    TConfig balanced = config_;
    balanced.stembalance = 1;
    const bool layoutApplies = TrackFolderLayout(inFolders);
    const bool balanceApplies = BalancesStems(balanced);
    effects_->setEnabled(config_.stems != 0);
    layout_->setEnabled(layoutApplies);
    balance_->setEnabled(balanceApplies);
    datasetNote_->setVisible(!layoutApplies && !balanceApplies);
}

}  // namespace quavrel
