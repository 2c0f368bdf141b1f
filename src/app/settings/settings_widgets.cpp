// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settings_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace quavrel {

QLabel* Caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, const QString& suffix) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSuffix(suffix);
    return box;
}

void ShowAsWarning(QLabel* label) {
    QPalette palette = label->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const bool darkWindow = palette.color(QPalette::Window).lightness() < text.lightness();
    const QColor warning = QColor::fromHsl(0, 200, darkWindow ? std::max(text.lightness() * 3 / 4, 150) : 90);
    palette.setColor(QPalette::WindowText, warning);
    palette.setColor(QPalette::Text, warning);
    label->setPalette(palette);
}

void AddCaptioned(QVBoxLayout* column, const QString& caption, QWidget* control) {
    column->addWidget(Caption(caption, control->parentWidget()));
    column->addWidget(control);
    column->addSpacing(6);
}

QComboBox* MakeList(QWidget* parent, const char* name, std::span<const char* const> entries) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const char* e : entries) box->addItem(QCoreApplication::translate("quavrel::Tsettingsform", e));
    box->setMinimumWidth(150);
    return box;
}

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
    box->setValue(value);
}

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

namespace {

// A slider's value as the label beside it shows it ("5", "80 %").
void ShowSliderValue(QSlider* slider) {
    auto* label = qobject_cast<QLabel*>(slider->property("valueLabel").value<QObject*>());
    if (label) label->setText(QString::number(slider->value()) + slider->property("unit").toString());
}

}  // namespace

void ShowSlider(QSlider* slider, int value) {
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    ShowSliderValue(slider);
}

QWidget* WithValue(QWidget* parent, QSlider* slider, QWidget* shown, const QString& unit) {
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

}  // namespace quavrel
