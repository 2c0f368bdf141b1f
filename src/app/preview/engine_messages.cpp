// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/preview/engine_messages.h"

#include <QApplication>

#include "app/dialog_service.h"

namespace quavrel {

void EngineMessages::showMessage(const std::string& caption, const std::string& text) {
    if (held_) {
        kept_.push_back(text);
        return;
    }
    const QString title = caption.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(caption);
    Dialogs().message(nullptr, MsgIcon::None, title, QString::fromStdString(text));
}

}  // namespace quavrel
