// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help > About: the program's name and version, what it is, the libraries it is built on with
// their licences, and credits; "About Qt" beside Close. Modeless, owned by the main window.
#include <QDialog>

class QLabel;

namespace quavrel {

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    TAboutDialog(const QString& versionText, QWidget* parent = nullptr);
    // The text shown (tests read it).
    QString text() const;

private:
    QLabel* text_;
};

}  // namespace quavrel
