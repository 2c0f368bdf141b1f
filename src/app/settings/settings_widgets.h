// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small pieces the settings dialog's pages are built from, shared by its source files.
#include <QString>
#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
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
// A list named `name` (its settings key) of `entries`, translated in the dialog's context
// (mark them with QT_TRANSLATE_NOOP("quavrel::Tsettingsform", ...)).
QComboBox* MakeList(QWidget* parent, const char* name, std::span<const char* const> entries);

// A stored value shown without writing it back (the control's signal is held while it is set).
// A stored index is held inside the list, so that a hand-edited value shows an entry.
void ShowIndex(QComboBox* box, int index);
void ShowCheck(QCheckBox* box, bool on);
void ShowSpin(QSpinBox* box, int value);  // clamped to the box's range
void ShowSlider(QSlider* slider, int value);

// A list of numbers with their unit after it ("44100" Hz): the entries stay as listed and
// the unit is said once, beside them.
QWidget* WithUnit(QWidget* parent, QWidget* control, const QString& unit);
// A slider (alone or inside `shown`) with its value at its right, kept up to date as it moves.
QWidget* WithValue(QWidget* parent, QSlider* slider, QWidget* shown, const QString& unit = {});

}  // namespace quavrel
