// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/settings_widgets.h"

#include <QLabel>
#include <QSpinBox>
#include <QPalette>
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

}  // namespace quavrel
