// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings dialog's Stems page: the stems and note labels written beside each output, the
// note audit of the rendering that writes them, and the dataset settings: one folder per piece
// and the stems' balance (which apply only with stems), and the timbre variants (each piece
// rendered again with presets drawn from a pool of SoundFonts, with or without stems). Every
// control writes its field of the configuration record the moment it changes, as the other
// pages do. Main thread.
#include <QWidget>

#include "settings/store/config.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace quavrel {

class StemsPage : public QWidget {
    Q_OBJECT
public:
    StemsPage(TConfig& config, QWidget* parent);
    // Shows the record's values (at start and after the record was replaced).
    void showConfig();

signals:
    // "Stems:" changed the record (the Rehearsal page judges its settings against it).
    void stemsChanged();

private:
    // Enables each control where its setting has an effect, and says why the dataset's are off.
    void showWhatApplies();
    // Browse: a folder for the SoundFont pool.
    void choosePool();

    TConfig& config_;
    QComboBox* stems_ = nullptr;
    QComboBox* effects_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QCheckBox* audit_ = nullptr;
    // The Dataset group's rows.
    QComboBox* layout_ = nullptr;
    QComboBox* balance_ = nullptr;
    QSpinBox* variants_ = nullptr;
    QSpinBox* seed_ = nullptr;
    QLineEdit* pool_ = nullptr;
    QToolButton* choosePool_ = nullptr;
    QLabel* datasetNote_ = nullptr;
};

}  // namespace quavrel
