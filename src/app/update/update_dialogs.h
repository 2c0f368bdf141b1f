// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The update check's questions as the window's message dialogs of the confirmation kind
// (caption "Confirm"), and pages opened in the desktop's browser.
#include "app/update/update_check.h"

class QWidget;

namespace quavrel {

class DialogUpdatePrompts : public UpdatePrompts {
public:
    explicit DialogUpdatePrompts(QWidget* owner) : owner_(owner) {}
    bool askYesNo(const QString& text) override;
    void tell(const QString& text) override;
    void openPage(const QUrl& page) override;

private:
    QWidget* owner_;
};

}  // namespace quavrel
