// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update/update_dialogs.h"

#include "app/dialog_service.h"

namespace quavrel {

bool DialogUpdatePrompts::askYesNo(const QString& text) {
    return Dialogs().message(owner_, MsgIcon::Question, QStringLiteral("Confirm"), text, MsgButtons::YesNo) ==
           MsgResult::Yes;
}

void DialogUpdatePrompts::tell(const QString& text) {
    Dialogs().message(owner_, MsgIcon::Question, QStringLiteral("Confirm"), text, MsgButtons::Ok);
}

void DialogUpdatePrompts::openPage(const QUrl& page) { Dialogs().openUrl(page); }

}  // namespace quavrel
