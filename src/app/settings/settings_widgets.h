// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces the settings dialog's pages are built from, shared by its source files.
#include <QString>

class QLabel;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace quavrel {

QLabel* Caption(const QString& text, QWidget* parent);
// A number box named `name` (its settings key) from `low` to `high`, the unit after the number.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, const QString& suffix);
// A warning's text colour taken from the theme: a red as dark or as light as the palette's
// own text, so that it reads on a light and on a dark window alike.
void ShowAsWarning(QLabel* label);
// A list with its caption above it, added to a column of the page.
void AddCaptioned(QVBoxLayout* column, const QString& caption, QWidget* control);

}  // namespace quavrel
