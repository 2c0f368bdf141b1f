// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's General page: what happens around a batch (the output folder, folder
// scans, overwriting, updates, tags, jobs), how the synthesiser renders and ends a piece, and
// the other formats written from the same rendering.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/settings/settings_form.h"
#include "app/settings/settings_widgets.h"
#include "engine/formats_written.h"
#include "engine/sound_settings.h"

namespace quavrel {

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
    return page;
}

void Tsettingsform::showGeneral() {
    ShowCheck(openfolder, config_.openfolder);
    ShowCheck(recurse, config_.recurse);
    ShowCheck(askoverwrite, config_.askoverwrite);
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
}

bool Tsettingsform::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == QLatin1String("recurseText") && event->type() == QEvent::MouseButtonRelease &&
        recurse->isEnabled()) {
        recurse->toggle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tsettingsform::setOpenFolder(bool on) { openfolder->setChecked(on); config_.openfolder = on; }

void Tsettingsform::showAlsoWrite() {
    for (int f = 0; f < fmtCount; ++f) {
        QCheckBox* box = alsowrite_[static_cast<std::size_t>(f)];
        const bool main = f == config_.codec;
        ShowCheck(box, !main && (config_.alsowrite >> f & 1));
        box->setEnabled(!main);
    }
}

}  // namespace quavrel
