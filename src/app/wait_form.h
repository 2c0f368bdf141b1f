// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TWaitForm: the modal "Scanning the folder..." dialog with a moving bar and Cancel, shown
// while the folder scan runs. Created once and reused for every scan. Main thread only.
#include <QDialog>

class QProgressBar;
class QPushButton;

namespace quavrel {

class TWaitForm : public QDialog {
    Q_OBJECT
public:
    explicit TWaitForm(QWidget* parent = nullptr);
    QPushButton* cancelButton() const { return Button1; }

public slots:
    // Sets both cancel flags; the dialog stays up until the scan has ended.
    void Button1Click();

protected:
    void reject() override;  // Escape and the window manager's close act as Cancel

private:
    QProgressBar* ProgressBar1;
    QPushButton* Button1;
};

}  // namespace quavrel
