// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/tools_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/dialog_service.h"
#include "app/tools/companions.h"
#include "app/tools/launch_companion.h"

namespace quavrel {

namespace {

// A question box with the application title, and the desktop's URL handlers.
class DialogCompanionHost : public CompanionHost {
public:
    explicit DialogCompanionHost(QWidget* owner) : owner_(owner) {}
    bool ask(const QString& text) override {
        return Dialogs().message(owner_, MsgIcon::Information, QApplication::applicationDisplayName(), text,
                                 MsgButtons::YesNo) == MsgResult::Yes;
    }
    bool openUrl(const QUrl& url) override { return Dialogs().openUrl(url); }

private:
    QWidget* owner_;
};

}  // namespace

void FillToolsMenu(QMenu& menu, QWidget* owner) {
    for (const Companion& companion : Companions) {
        QAction* entry = menu.addAction(QString::fromLatin1(companion.caption));
        entry->setObjectName(QStringLiteral("tools ") + QString::fromLatin1(companion.name));
        QObject::connect(entry, &QAction::triggered, owner, [&companion, owner] {
            DialogCompanionHost host(owner);
            LaunchCompanion(companion, host);
        });
    }
}

}  // namespace quavrel
