// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog's format pages: each writer's option rows as lists, sliders, number and
// check boxes, and the AMR page, whose bit rates follow its sample rate.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/settings/settings_form.h"
#include "app/settings/settings_widgets.h"
#include "engine/output_format.h"
#include "writers/amr_writer.h"
#include "writers/writer.h"

namespace quavrel {

namespace {

// A text of a format's option rows (marked there for translation in the "FormatOptions" context).
QString OptionText(const char* text) { return QCoreApplication::translate("FormatOptions", text); }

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

void Tsettingsform::showFormatPages() {
    for (const BoundControl& c : formatControls_) {
        if (auto* box = qobject_cast<QComboBox*>(c.widget)) ShowIndex(box, config_.*c.option->number);
        if (auto* slider = qobject_cast<QSlider*>(c.widget)) ShowSlider(slider, config_.*c.option->number);
        if (auto* spin = qobject_cast<QSpinBox*>(c.widget)) ShowSpin(spin, config_.*c.option->number);
        if (auto* check = qobject_cast<QCheckBox*>(c.widget)) ShowCheck(check, config_.*c.option->flag);
    }
    showSettingsProblems();
    refreshWmaLists();
    ShowIndex(amrsamplerate, config_.amrsamplerate);
    amrsamplerateChange(amrsamplerate->currentIndex());  // fills the bitrate list for the rate
    ShowIndex(amrbitrate, config_.amrbitrate);
}

}  // namespace quavrel
