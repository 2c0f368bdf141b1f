// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/stems_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

#include "app/app_icons.h"
#include "app/dialog_service.h"
#include "app/settings/settings_widgets.h"
#include "engine/datasets/dataset_layout.h"
#include "engine/datasets/stem_balance.h"
#include "engine/stems/stem_set.h"
#include "engine/variants/soundfont_pool.h"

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
    audit_ = new QCheckBox(tr("Check every note (render audit)"), this);
    audit_->setObjectName(QStringLiteral("audit"));
    audit_->setToolTip(tr("With stems or note labels: notes.csv says of every note whether it sounded (and why not), "
                          "how many voices it started, when its sound ended and whether a voice of it was stolen or "
                          "cut; the manifest and metadata.yaml list each stem's problems"));
    auto* stemRows = new QFormLayout;
    stemRows->addRow(tr("Stems:"), stems_);
    stemRows->addRow(tr("Effects:"), effects_);
    stemRows->addRow(QString(), labels_);
    stemRows->addRow(QString(), audit_);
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
    datasetNote_ = new QLabel(tr("Layout and stem balance apply to stems: choose how the stems are made above."),
                              dataset);
    datasetNote_->setObjectName(QStringLiteral("datasetnote"));
    datasetNote_->setWordWrap(true);
    // Timbre variants: with or without stems, each piece is rendered once per variant.
    variants_ = MakeSpin(dataset, "variants", 1, 64, QString());
    variants_->setToolTip(tr("Render each piece this many times, each part with a preset drawn from the SoundFont "
                             "pool (of its General MIDI family, covering every note it plays): <name>.v1, <name>.v2... "
                             "Each draw is recorded in metadata.yaml and the manifest. 1: the piece as it is, unless a "
                             "pool is chosen"));
    seed_ = MakeSpin(dataset, "seed", 0, 2147483647, QString());
    seed_->setToolTip(tr("The seed of the draw: the same seed draws the same presets and writes the same files "
                         "again; another seed draws others. Written into metadata.yaml"));
    pool_ = new QLineEdit(dataset);
    pool_->setObjectName(QStringLiteral("soundfontpool"));
    pool_->setClearButtonEnabled(true);
    pool_->setPlaceholderText(tr("Only the main SoundFont"));
    pool_->setToolTip(tr("A folder whose SoundFonts (.sf2, .sf3) join the main SoundFont in the draw; with a pool every "
                         "piece is written as variants (<name>.v1...), even with one. Empty: the variants draw from the "
                         "main SoundFont's presets"));
    choosePool_ = new QToolButton(dataset);
    choosePool_->setObjectName(QStringLiteral("selpool"));
    choosePool_->setIcon(IconFor(AppIcon::Open));
    choosePool_->setToolTip(tr("Choose the SoundFont pool folder"));
    choosePool_->setAutoRaise(true);
    auto* poolRow = new QHBoxLayout;
    poolRow->addWidget(pool_, 1);
    poolRow->addWidget(choosePool_);
    datasetRows->addRow(tr("Layout:"), layout_);
    datasetRows->addRow(tr("Stem balance:"), balance_);
    datasetRows->addRow(datasetNote_);
    datasetRows->addRow(tr("Timbre variants:"), variants_);
    datasetRows->addRow(tr("Seed:"), seed_);
    datasetRows->addRow(tr("SoundFont pool:"), poolRow);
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
    connect(labels_, &QCheckBox::toggled, this, [this](bool on) {
        config_.labels = on;
        showWhatApplies();
    });
    connect(audit_, &QCheckBox::toggled, this, [this](bool on) { config_.audit = on; });
    connect(layout_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.layout = i;
    });
    connect(balance_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.stembalance = i;
    });
    connect(variants_, &QSpinBox::valueChanged, this, [this](int n) {
        config_.variants = n;
        showWhatApplies();
    });
    connect(seed_, &QSpinBox::valueChanged, this, [this](int n) { config_.seed = n; });
    connect(pool_, &QLineEdit::textChanged, this, [this](const QString& folder) {
        config_.soundfontpool = QFile::encodeName(folder).toStdString();
        showWhatApplies();
    });
    connect(choosePool_, &QToolButton::clicked, this, &StemsPage::choosePool);
}

void StemsPage::choosePool() {
    const QString start = pool_->text().isEmpty() ? QFileInfo(QFile::decodeName(config_.soundfont.c_str())).absolutePath()
                                                  : pool_->text();
    const QString chosen = Dialogs().existingDirectory(this, tr("SoundFont pool"), start);
    if (!chosen.isEmpty()) pool_->setText(chosen);  // written by its change
}

void StemsPage::showConfig() {
    ShowIndex(stems_, config_.stems);
    ShowIndex(effects_, config_.stemeffects);
    ShowCheck(labels_, config_.labels);
    ShowCheck(audit_, config_.audit);
    ShowIndex(layout_, config_.layout);
    ShowIndex(balance_, config_.stembalance);
    ShowSpin(variants_, config_.variants);
    ShowSpin(seed_, config_.seed);
    {
        const QSignalBlocker hold(pool_);
        pool_->setText(QFile::decodeName(config_.soundfontpool.c_str()));
    }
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
    // The audit follows the notes of the rendering that writes stems or labels.
    audit_->setEnabled(StemSet::Wanted(config_));
    layout_->setEnabled(layoutApplies);
    balance_->setEnabled(balanceApplies);
    datasetNote_->setVisible(!layoutApplies && !balanceApplies);
    // The seed draws the variants' presets: it matters only when there are variants.
    seed_->setEnabled(VariantsWanted(config_));
}

}  // namespace quavrel
