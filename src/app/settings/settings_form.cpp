// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <span>

#include "app/app_icons.h"
#include "app/settings/rehearsal_page.h"
#include "engine/sound_settings.h"
#include "app/dialog_service.h"
#include "app/maker_info.h"
#include "app/settings/settings_widgets.h"
#include "app/update/maker_site.h"
#include "engine/audio_engine.h"
#include "engine/formats_written.h"
#include "engine/output_format.h"
#include "writers/amr_writer.h"
#include "writers/wma_catalogue.h"

namespace quavrel {

namespace {

constexpr int DescriptionWidth = 300;

QComboBox* MakeList(QWidget* parent, const char* name, std::span<const char* const> entries) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* e : entries) box->addItem(QCoreApplication::translate("quavrel::Tsettingsform", e));
    box->setMinimumWidth(150);
    return box;
}

// A text of a format's option rows (marked there for translation in the "FormatOptions" context).
QString OptionText(const char* text) { return QCoreApplication::translate("FormatOptions", text); }

// Shows a stored index, held inside the list so that a hand-edited value shows an entry.
void ShowIndex(QComboBox* box, int index) {
    const QSignalBlocker quiet(box);
    if (box->count() == 0) {
        box->setCurrentIndex(-1);
        return;
    }
    box->setCurrentIndex(std::clamp(index, 0, box->count() - 1));
}

void ShowCheck(QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

void ShowSpin(QSpinBox* box, int value) {
    const QSignalBlocker quiet(box);
    box->setValue(value);  // clamped to the box's range
}

// A list of numbers with their unit after it ("44100" Hz): the entries stay as listed and
// the unit is said once, beside them.
QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    control->setParent(box);
    row->addWidget(control, 1);
    auto* label = new QLabel(unit.trimmed(), box);
    label->setObjectName(control->objectName() + QStringLiteral("unit"));
    row->addWidget(label);
    return box;
}

// A slider's value as the label beside it shows it ("5", "80 %").
void ShowSliderValue(QSlider* slider) {
    auto* label = qobject_cast<QLabel*>(slider->property("valueLabel").value<QObject*>());
    if (label) label->setText(QString::number(slider->value()) + slider->property("unit").toString());
}

void ShowSlider(QSlider* slider, int value) {
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    ShowSliderValue(slider);
}

// A slider (alone or inside `shown`) with its value at its right, kept up to date as it moves.
QWidget* WithValue(QWidget* parent, QSlider* slider, QWidget* shown, const QString& unit = {}) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    shown->setParent(box);
    row->addWidget(shown, 1);
    auto* label = new QLabel(box);
    label->setObjectName(slider->objectName() + QStringLiteral("value"));
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::number(slider->maximum()) + unit));
    row->addWidget(label, 0, Qt::AlignTop);
    slider->setProperty("valueLabel", QVariant::fromValue(static_cast<QObject*>(label)));
    slider->setProperty("unit", unit);
    QObject::connect(slider, &QSlider::valueChanged, label, [slider] { ShowSliderValue(slider); });
    ShowSliderValue(slider);
    return box;
}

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

QWidget* NewPage(QWidget* parent, QVBoxLayout*& left, QVBoxLayout*& right) {
    auto* page = new QWidget(parent);
    auto* grid = new QHBoxLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(18);
    left = new QVBoxLayout;
    right = new QVBoxLayout;
    left->setSpacing(2);
    right->setSpacing(2);
    grid->addLayout(left, 1);
    grid->addLayout(right, 1);
    return page;
}

void CloseColumns(QVBoxLayout* left, QVBoxLayout* right) {
    left->addStretch(1);
    right->addStretch(1);
}

QSlider* MakeSlider(QWidget* parent, const char* name, int min, int max) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(min, max);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    return slider;
}

void ShowNumber(QSpinBox* box, int value) {
    const QSignalBlocker quiet(box);
    box->setValue(value);  // held inside the range
}

// A compression slider between its two end labels.
QWidget* SliderWithEnds(QWidget* parent, QSlider* slider) {
    auto* box = new QWidget(parent);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 0, 0, 1, 2);
    layout->addWidget(new QLabel(Tsettingsform::tr("Faster compression"), box), 1, 0, Qt::AlignLeft);
    layout->addWidget(new QLabel(Tsettingsform::tr("Smaller size"), box), 1, 1, Qt::AlignRight);
    return box;
}

}  // namespace

Tsettingsform::Tsettingsform(TConfig& config, WMACatalogue& catalogue, const QString& versionText, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint),
      config_(config), catalogue_(catalogue), versionText_(versionText) {
    setWindowTitle(tr("Settings"));
    setModal(false);

    NavTreeView1 = new QTreeWidget(this);
    NavTreeView1->setObjectName(QStringLiteral("NavTreeView1"));
    NavTreeView1->setHeaderHidden(true);
    NavTreeView1->setRootIsDecorated(false);
    NavTreeView1->setIndentation(4);
    NavTreeView1->setFixedWidth(129);
    NavTreeView1->setIconSize(QSize(16, 16));
    NavTreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    NavTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < NodeCount; ++i) {
        QString caption = i == NodeGeneral ? tr("General")
                           : i == NodeSoundFont ? tr("SoundFont")
                           : i == NodeAbout ? tr("About")
                           : i == NodeRehearsal ? tr("Rehearsal")
                                            : QString::fromLatin1(WriterClasses[static_cast<std::size_t>(i - NodeFirstFormat)]->shortName);
        auto* item = new QTreeWidgetItem(NavTreeView1, QStringList(caption));
        AppIcon picture = AppIcon::AudioFormat;
        if (i == NodeGeneral) picture = AppIcon::Settings;
        if (i == NodeSoundFont) picture = AppIcon::SoundFont;
        if (i == NodeAbout) picture = AppIcon::About;
        if (i == NodeRehearsal) picture = AppIcon::Settings;
        item->setIcon(0, IconFor(picture));
    }

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setBackgroundRole(QPalette::Base);
    panel->setAutoFillBackground(true);
    Notebook1 = new QStackedWidget(panel);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    for (int i = 0; i < NodeCount; ++i) {
        QWidget* page = nullptr;
        if (i == NodeGeneral) page = buildGeneral();
        else if (i == NodeSoundFont) page = buildSoundFont();
        else if (i == NodeAbout) page = buildAbout();
        else if (i == NodeRehearsal) page = rehearsal_ = new RehearsalPage(config_, this);
        else if (i == NodeFirstFormat + int{fmtWMA}) page = buildWma();
        else if (i == NodeFirstFormat + int{fmtAMR}) page = buildAmr();
        else page = buildFormatPage(*WriterClasses[static_cast<std::size_t>(i - NodeFirstFormat)]);
        page->setObjectName(PageName(i));
        Notebook1->addWidget(page);
    }
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(Notebook1);

    auto* Button1 = new QPushButton(tr("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::hide);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(NavTreeView1);
    top->addWidget(panel, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    connect(NavTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        if (item->parent()) return;  // only top-level nodes have pages
        NavTreeView1Change(NavTreeView1->indexOfTopLevelItem(item));
    });

    FormCreate();
    NavTreeView1->setCurrentItem(NavTreeView1->topLevelItem(NodeGeneral));

    // Fixed size: the designed 482 x 307, or what the desktop's fonts need.
    adjustSize();
    setFixedSize(size().expandedTo(QSize(482, 307)));
}

QWidget* Tsettingsform::buildGeneral() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    openfolder = new QCheckBox(tr("Open the output folder when finished"), page);
    recurse = new QCheckBox(page);
    // A check box does not wrap its text; the label beside an empty box does.
    auto* recurseRow = new QHBoxLayout;
    auto* recurseText = new QLabel(tr("Recurse SubFolders. Converter will look into all subfolders for audio files."), page);
    recurseText->setWordWrap(true);
    recurseText->setBuddy(recurse);
    recurseRow->addWidget(recurse, 0, Qt::AlignTop);
    recurseRow->addWidget(recurseText, 1);
    askoverwrite = new QCheckBox(tr("Prompt before overwriting existing files"), page);
    postprocessing = new QCheckBox(tr("Enable postprocessing (Reverb and Chorus)"), page);
    Checkupdates = new QCheckBox(tr("Check for updates at startup"), page);
    tags = new QCheckBox(tr("Write tags"), page);
    tags->setToolTip(tr("Title, copyright, lyrics, ReplayGain and encoder in every output file"));
    openfolder->setObjectName(QStringLiteral("openfolder"));
    recurse->setObjectName(QStringLiteral("recurse"));
    recurseText->setObjectName(QStringLiteral("recurseText"));
    askoverwrite->setObjectName(QStringLiteral("askoverwrite"));
    postprocessing->setObjectName(QStringLiteral("postprocessing"));
    Checkupdates->setObjectName(QStringLiteral("Checkupdates"));
    tags->setObjectName(QStringLiteral("tags"));
    column->addWidget(openfolder);
    column->addLayout(recurseRow);
    column->addWidget(askoverwrite);
    column->addWidget(postprocessing);
    column->addWidget(Checkupdates);
    column->addWidget(tags);
    // How the texts of MIDI files (names, lyrics) are read; "Automatic" tells them apart.
    textencoding = MakeList(page, "textencoding", std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Automatic"), "UTF-8", "Windows-1252", "Shift-JIS"});
    auto* encodingRow = new QHBoxLayout;
    auto* encodingText = new QLabel(tr("MIDI text encoding:"), page);
    encodingText->setBuddy(textencoding);
    encodingRow->addWidget(encodingText);
    encodingRow->addWidget(textencoding);
    encodingRow->addStretch(1);
    column->addLayout(encodingRow);
    auto* jobsRow = new QHBoxLayout;
    jobs = new QSpinBox(page);
    jobs->setObjectName(QStringLiteral("jobs"));
    jobs->setRange(0, MaxJobs);
    jobs->setSpecialValueText(tr("One per core"));
    auto* jobsText = new QLabel(tr("Files converted at the same time:"), page);
    jobsText->setBuddy(jobs);
    jobsRow->addWidget(jobsText);
    jobsRow->addWidget(jobs);
    jobsRow->addStretch(1);
    column->addLayout(jobsRow);
    // How the synthesiser reads its samples between their points.
    interpolation = MakeList(page, "interpolation", std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "4th order"),
                                                                QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "7th order")});
    auto* interpolationRow = new QHBoxLayout;
    interpolationRow->addWidget(Caption(tr("Interpolation:"), page));
    interpolationRow->addWidget(interpolation);
    interpolationRow->addStretch(1);
    column->addLayout(interpolationRow);
    // How a piece ends and how loud it comes out.
    ending = MakeList(page, "ending", std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "At the last MIDI event"),
                                                      QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Let the sound ring out")});
    maxtail = MakeSpin(page, "maxtail", 0, MaxTailLimitSeconds, QStringLiteral(" s"));
    auto* endingRow = new QHBoxLayout;
    endingRow->addWidget(Caption(tr("Ending:"), page));
    endingRow->addWidget(ending);
    endingRow->addWidget(Caption(tr("at most"), page));
    endingRow->addWidget(maxtail);
    endingRow->addStretch(1);
    column->addLayout(endingRow);
    // Game music: how often a file's marked loop plays, and a SoundFont of the file's own.
    loops = MakeSpin(page, "loops", 1, MaxLoopPasses, tr(" times"));
    loopfade = MakeSpin(page, "loopfade", 0, MaxLoopFadeSeconds, QStringLiteral(" s"));
    auto* loopRow = new QHBoxLayout;
    loopRow->addWidget(Caption(tr("Play loops:"), page));
    loopRow->addWidget(loops);
    loopRow->addWidget(Caption(tr("then fade out over"), page));
    loopRow->addWidget(loopfade);
    loopRow->addStretch(1);
    column->addLayout(loopRow);
    localfonts = new QCheckBox(tr("Use a SoundFont named after the file or its folder"), page);
    localfonts->setObjectName(QStringLiteral("localfonts"));
    column->addWidget(localfonts);
    normalize = new QCheckBox(tr("Normalise loudness to"), page);
    normalize->setObjectName(QStringLiteral("normalize"));
    normalizelufs = MakeSpin(page, "normalizelufs", QuietestTargetLufs, LoudestTargetLufs, QStringLiteral(" LUFS"));
    auto* normalizeRow = new QHBoxLayout;
    normalizeRow->addWidget(normalize);
    normalizeRow->addWidget(normalizelufs);
    normalizeRow->addStretch(1);
    column->addLayout(normalizeRow);
    // Stems and note labels beside each output, from the same rendering.
    stems = MakeList(page, "stems", std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Off"),
                                                QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "One per MIDI channel"),
                                                QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "One per instrument")});
    stems->setToolTip(tr("Also write each part to its own file in <name>.stems, with a manifest; "
                         "the parts add up to the output"));
    stemeffects = MakeList(page, "stemeffects",
                           std::array{QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Each stem its own"),
                                      QT_TRANSLATE_NOOP("quavrel::Tsettingsform", "Dry stems + one effects stem")});
    stemeffects->setToolTip(tr("Reverb and chorus: in every stem, so that it sounds as in the mix, or in one "
                               "stem of their own (faster)"));
    labels = new QCheckBox(tr("Note labels (notes.csv)"), page);
    labels->setObjectName(QStringLiteral("labels"));
    labels->setToolTip(tr("Every note's start and end in seconds as rendered, pitch, velocity, "
                          "channel, program and stem"));
    auto* stemsRow = new QHBoxLayout;
    stemsRow->addWidget(Caption(tr("Stems:"), page));
    stemsRow->addWidget(stems);
    stemsRow->addWidget(Caption(tr("Effects:"), page));
    stemsRow->addWidget(stemeffects);
    stemsRow->addStretch(1);
    column->addLayout(stemsRow);
    column->addWidget(labels);
    // Other formats written from the same rendering of each file.
    auto* alsoRow = new QGridLayout;
    alsoRow->addWidget(Caption(tr("Also write:"), page), 0, 0);
    for (int f = 0; f < fmtCount; ++f) {
        const QString name = QString::fromLatin1(WriterClasses[static_cast<std::size_t>(f)]->shortName);
        QCheckBox* box = new QCheckBox(name, page);
        box->setObjectName(QStringLiteral("alsowrite_") + name.toLower());
        alsowrite_[static_cast<std::size_t>(f)] = box;
        alsoRow->addWidget(box, f / 5, 1 + f % 5);
        connect(box, &QCheckBox::toggled, this, [this, f](bool on) {
            config_.alsowrite = WithAlsoWrite(config_.alsowrite, f, on);
            emit alsoWriteChanged();
        });
    }
    alsoRow->setColumnStretch(6, 1);
    column->addLayout(alsoRow);
    column->addStretch(1);
    recurseText->installEventFilter(this);  // a click on the text ticks the box
    connect(openfolder, &QCheckBox::toggled, this, [this](bool on) { config_.openfolder = on; });
    connect(recurse, &QCheckBox::toggled, this, [this](bool on) { config_.recurse = on; });
    connect(askoverwrite, &QCheckBox::toggled, this, [this](bool on) { config_.askoverwrite = on; });
    connect(postprocessing, &QCheckBox::toggled, this, [this](bool on) { config_.postprocessing = on; });
    connect(Checkupdates, &QCheckBox::toggled, this, [this](bool on) { config_.checkupdates = on; });
    connect(tags, &QCheckBox::toggled, this, [this](bool on) { config_.tags = on; });
    connect(jobs, &QSpinBox::valueChanged, this, [this](int n) { config_.jobs = n; });
    connect(interpolation, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.interpolation = i;
    });
    connect(ending, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.ending = i;
        maxtail->setEnabled(i == 1);
    });
    connect(maxtail, &QSpinBox::valueChanged, this, [this](int v) { config_.maxtail = v; });
    connect(textencoding, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.textencoding = i;
    });
    connect(loops, &QSpinBox::valueChanged, this, [this](int v) {
        config_.loops = v;
        loopfade->setEnabled(v > 1);
    });
    connect(loopfade, &QSpinBox::valueChanged, this, [this](int v) { config_.loopfade = v; });
    connect(localfonts, &QCheckBox::toggled, this, [this](bool on) { config_.localfonts = on; });
    connect(normalize, &QCheckBox::toggled, this, [this](bool on) {
        config_.normalize = on;
        normalizelufs->setEnabled(on);
    });
    connect(normalizelufs, &QSpinBox::valueChanged, this, [this](int v) { config_.normalizelufs = v; });
    connect(stems, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.stems = i;
        stemeffects->setEnabled(i > 0);
    });
    connect(stemeffects, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) config_.stemeffects = i;
    });
    connect(labels, &QCheckBox::toggled, this, [this](bool on) { config_.labels = on; });
    return page;
}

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
    column->addStretch(1);
    connect(selsf, &QToolButton::clicked, this, &Tsettingsform::selsfClick);
    // The volume acts on the loaded font for this run only; it is not a setting.
    connect(sflevel, &QSlider::valueChanged, this, [](int value) { SetSoundFontVolume(static_cast<float>(value) / 100.0f); });
    return page;
}

QString Tsettingsform::PageName(int node) {
    if (node == NodeGeneral) return QStringLiteral("general");
    if (node == NodeSoundFont) return QStringLiteral("sf2");
    if (node == NodeRehearsal) return QStringLiteral("rehearsal");
    if (node >= NodeFirstFormat && node < NodeRehearsal)
        return QString::fromLatin1(WriterClasses[static_cast<std::size_t>(node - NodeFirstFormat)]->extension);
    return QStringLiteral("about");
}

QWidget* Tsettingsform::buildFormatPage(const WriterClass& format) {
    QVBoxLayout *left, *right;
    QWidget* page = NewPage(this, left, right);
    for (const FormatOption& option : format.options) {
        if (option.widget == PageControl::None) continue;
        QVBoxLayout* column = option.rightColumn ? right : left;
        const char* name = option.control;
        QWidget* widget = nullptr;
        switch (option.widget) {
            case PageControl::List: {
                // Filled before it is connected, so building it leaves the setting alone.
                auto* box = new QComboBox(page);
                box->setObjectName(QString::fromLatin1(name));
                for (const ChoiceEntry& e : option.entries(config_)) box->addItem(QString::fromStdString(e.caption));
                box->setMinimumWidth(150);
                AddCaptioned(column, OptionText(option.caption),
                             option.unit ? WithUnit(page, box, QString::fromLatin1(option.unit)) : box);
                int TConfig::*field = option.number;
                connect(box, &QComboBox::currentIndexChanged, this, [this, field](int i) {
                    if (i >= 0) config_.*field = i;
                });
                widget = box;
                break;
            }
            case PageControl::Slider:
            case PageControl::SliderWithEnds: {
                QSlider* slider = MakeSlider(page, name, option.low, option.high);
                QWidget* shown = option.widget == PageControl::Slider ? static_cast<QWidget*>(slider) : SliderWithEnds(page, slider);
                AddCaptioned(column, OptionText(option.caption),
                             WithValue(page, slider, shown, option.unit ? QString::fromLatin1(option.unit) : QString()));
                int TConfig::*field = option.number;
                connect(slider, &QSlider::valueChanged, this, [this, field](int v) { config_.*field = v; });
                widget = slider;
                break;
            }
            case PageControl::Spin: {
                auto* box = new QSpinBox(page);
                box->setObjectName(QString::fromLatin1(name));
                box->setRange(option.low, option.high);
                box->setSingleStep(option.step);
                if (option.unit) box->setSuffix(QString::fromLatin1(option.unit));
                box->setMinimumWidth(150);
                AddCaptioned(column, OptionText(option.caption), box);
                int TConfig::*field = option.number;
                connect(box, &QSpinBox::valueChanged, this, [this, field](int v) { config_.*field = v; });
                widget = box;
                break;
            }
            case PageControl::Check: {
                // Check boxes open a column a little lower, or stand a little apart below lists.
                const bool afterCheck = !formatControls_.empty() && formatControls_.back().option->widget == PageControl::Check &&
                                        formatControls_.back().option->rightColumn == option.rightColumn &&
                                        formatControls_.back().widget->parentWidget() == page;
                if (!afterCheck) column->addSpacing(column->count() == 0 ? 16 : 8);
                auto* box = new QCheckBox(OptionText(option.caption), page);
                box->setObjectName(QString::fromLatin1(name));
                column->addWidget(box);
                bool TConfig::*field = option.flag;
                connect(box, &QCheckBox::toggled, this, [this, field](bool on) { config_.*field = on; });
                widget = box;
                break;
            }
            case PageControl::None: break;
        }
        formatControls_.push_back({&option, widget});
    }
    if (format.pageNote) {
        auto* note = new QLabel(OptionText(format.pageNote), page);
        note->setWordWrap(true);
        left->addSpacing(12);
        left->addWidget(note);
    }
    if (format.settingsProblem) addProblemLine(format, page, left);
    CloseColumns(left, right);
    return page;
}

QWidget* Tsettingsform::buildAmr() {
    QVBoxLayout *left, *right;
    QWidget* page = NewPage(this, left, right);
    amrsamplerate = new QComboBox(page);
    amrsamplerate->setObjectName(QStringLiteral("amrsamplerate"));
    amrsamplerate->setMinimumWidth(150);
    for (const ChoiceEntry& e : AmrRates(config_)) amrsamplerate->addItem(QString::fromStdString(e.caption));
    amrbitrate = new QComboBox(page);
    amrbitrate->setObjectName(QStringLiteral("amrbitrate"));
    amrbitrate->setMinimumWidth(150);
    AddCaptioned(left, tr("Samplerate"), WithUnit(page, amrsamplerate, QStringLiteral(" Hz")));
    AddCaptioned(right, tr("Bitrate:"), WithUnit(page, amrbitrate, QStringLiteral(" kbit/s")));
    auto* note = new QLabel(tr("Please note that most of the mobile phones support only 8000Hz samplerate"), page);
    note->setObjectName(QStringLiteral("amrnote"));
    note->setWordWrap(true);
    ShowAsWarning(note);
    left->addSpacing(12);
    left->addWidget(note);
    CloseColumns(left, right);
    connect(amrsamplerate, &QComboBox::currentIndexChanged, this, &Tsettingsform::amrsamplerateChange);
    connect(amrbitrate, &QComboBox::currentIndexChanged, this, [this](int i) { if (i >= 0) config_.amrbitrate = i; });
    return page;
}

QWidget* Tsettingsform::buildAbout() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto* head = new QHBoxLayout;
    auto* picture = new QLabel(page);
    picture->setPixmap(IconFor(AppIcon::Program).pixmap(32, 32));
    auto* name = new QLabel(QString::fromLatin1(ProductName), page);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    name->setFont(bold);
    Label11 = new QLabel(page);
    Label11->setObjectName(QStringLiteral("Label11"));
    auto* names = new QVBoxLayout;
    names->addWidget(name);
    names->addWidget(Label11);
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addSpacing(8);
    head->addLayout(names, 1);
    column->addLayout(head);
    column->addSpacing(16);

    // The links take the palette's link colour (QPalette::Link), so they read on dark themes.
    auto link = [page](const QString& href, const QString& shown, const char* objectName) {
        auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(href, shown.toHtmlEscaped()), page);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setOpenExternalLinks(false);
        label->setCursor(Qt::PointingHandCursor);
        QObject::connect(label, &QLabel::linkActivated, label, [](const QString& url) { Dialogs().openUrl(QUrl(url)); });
        return label;
    };
    auto* links = new QGridLayout;
    auto* Label15 = new QLabel(tr("Web-site:"), page);
    auto* Label17 = new QLabel(tr("E-mail:"), page);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label17->setObjectName(QStringLiteral("Label17"));
    links->addWidget(Label15, 0, 0);
    const QString site = ProductPageUrl().toString();
    links->addWidget(link(site, site, "weblink"), 0, 1);
    links->addWidget(Label17, 1, 0);
    links->addWidget(link(QStringLiteral("mailto:") + SupportMailAddress(), SupportMailAddress(), "maillink"), 1, 1);
    links->setColumnStretch(1, 1);
    column->addLayout(links);
    column->addStretch(1);
    return page;
}

bool Tsettingsform::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == QLatin1String("recurseText") && event->type() == QEvent::MouseButtonRelease &&
        recurse->isEnabled()) {
        recurse->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tsettingsform::FormCreate() {
    ShowCheck(openfolder, config_.openfolder);
    showSoundFontInfo();
    for (const BoundControl& c : formatControls_) {
        if (auto* box = qobject_cast<QComboBox*>(c.widget)) ShowIndex(box, config_.*c.option->number);
        if (auto* slider = qobject_cast<QSlider*>(c.widget)) ShowSlider(slider, config_.*c.option->number);
        if (auto* spin = qobject_cast<QSpinBox*>(c.widget)) ShowNumber(spin, config_.*c.option->number);
        if (auto* check = qobject_cast<QCheckBox*>(c.widget)) ShowCheck(check, config_.*c.option->flag);
    }
    showSettingsProblems();
    refreshWmaLists();
    ShowCheck(recurse, config_.recurse);
    ShowCheck(askoverwrite, config_.askoverwrite);
    ShowIndex(amrsamplerate, config_.amrsamplerate);
    amrsamplerateChange(amrsamplerate->currentIndex());  // fills the bitrate list for the rate
    ShowIndex(amrbitrate, config_.amrbitrate);
    ShowCheck(postprocessing, config_.postprocessing);
    ShowCheck(Checkupdates, config_.checkupdates);
    showAlsoWrite();
    ShowCheck(tags, config_.tags);
    {
        // A stored count outside the box's range shows clamped and stays as stored until changed.
        const QSignalBlocker quiet(jobs);
        jobs->setValue(std::clamp(config_.jobs, 0, MaxJobs));
    }
    ShowIndex(interpolation, config_.interpolation);
    ShowIndex(ending, config_.ending);
    ShowSpin(maxtail, config_.maxtail);
    ShowIndex(textencoding, config_.textencoding);
    maxtail->setEnabled(ending->currentIndex() == 1);
    ShowSpin(loops, config_.loops);
    ShowSpin(loopfade, config_.loopfade);
    loopfade->setEnabled(loops->value() > 1);
    ShowCheck(localfonts, config_.localfonts);
    ShowCheck(normalize, config_.normalize);
    ShowSpin(normalizelufs, config_.normalizelufs);
    normalizelufs->setEnabled(config_.normalize);
    ShowIndex(stems, config_.stems);
    ShowIndex(stemeffects, config_.stemeffects);
    stemeffects->setEnabled(config_.stems > 0);
    ShowCheck(labels, config_.labels);
    rehearsal_->showConfig();
    Label11->setText(tr("Version ") + versionText_);
}

void Tsettingsform::showSoundFontInfo() {
    sfname->setText(QString::fromStdString(config_.soundfont));
    const QString description = QString::fromStdString(GetSoundFontDescription());
    sfdescr->setText(CutAtWord(description, sfdescr->fontMetrics(), DescriptionWidth));
    sfdescr->setToolTip(description);
    sfpresets->setText(QString::fromStdString(GetSoundFontPresets()));
    ShowSlider(sflevel, static_cast<int>(std::lround(GetSoundFontVolume() * 100.0f)));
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

void Tsettingsform::amrsamplerateChange(int index) {
    if (index < 0) return;
    {
        const QSignalBlocker quiet(amrbitrate);
        amrbitrate->clear();
        TConfig band;
        band.amrsamplerate = index;
        for (const ChoiceEntry& e : AmrBitrates(band)) amrbitrate->addItem(QString::fromStdString(e.caption));
        amrbitrate->setCurrentIndex(0);
    }
    config_.amrsamplerate = index;  // amrbitrate keeps its value until a bitrate is picked
}

void Tsettingsform::NavTreeView1Change(int node) {
    if (node >= 0 && node < Notebook1->count()) Notebook1->setCurrentIndex(node);
}

void Tsettingsform::showNode(int node) {
    node = std::clamp(node, 0, static_cast<int>(NodeCount) - 1);
    NavTreeView1->setCurrentItem(NavTreeView1->topLevelItem(node));
    NavTreeView1->scrollToItem(NavTreeView1->topLevelItem(node));
    show();
    raise();
    activateWindow();
}

int Tsettingsform::currentNode() const {
    QTreeWidgetItem* item = NavTreeView1->currentItem();
    return item ? NavTreeView1->indexOfTopLevelItem(item) : -1;
}

int Tsettingsform::currentPage() const { return Notebook1->currentIndex(); }

void Tsettingsform::setOpenFolder(bool on) { openfolder->setChecked(on); config_.openfolder = on; }

void Tsettingsform::showAlsoWrite() {
    for (int f = 0; f < fmtCount; ++f) {
        QCheckBox* box = alsowrite_[static_cast<std::size_t>(f)];
        const bool main = f == config_.codec;
        ShowCheck(box, !main && (config_.alsowrite >> f & 1));
        box->setEnabled(!main);
    }
}

void Tsettingsform::setBusy(bool busy) { Notebook1->setEnabled(!busy); }

}  // namespace quavrel
