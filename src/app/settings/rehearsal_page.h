// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialog's Rehearsal page: practice tempo and transposition, and the learning
// tracks (which part, which mix, one mix or a set). Every control writes its field of the
// configuration record the moment it changes, as the other pages do. Main thread.
#include <QWidget>

#include "settings/store/config.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace quavrel {

class RehearsalPage : public QWidget {
    Q_OBJECT
public:
    RehearsalPage(TConfig& config, QWidget* parent);
    // Shows the record's values (at start and after the record was replaced).
    void showConfig();

private:
    void showProblem();

    TConfig& config_;
    QSpinBox* tempo_ = nullptr;
    QSpinBox* transpose_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    QSpinBox* countIn_ = nullptr;
    QCheckBox* click_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLineEdit* parts_ = nullptr;
    QSpinBox* othersDb_ = nullptr;
    QCheckBox* set_ = nullptr;
    QLabel* problem_ = nullptr;
};

}  // namespace quavrel
