#include "app/tools/tools_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "app/dialog_service.h"
#include "app/tools/companions.h"
#include "app/tools/launch_companion.h"

namespace quavrel {

namespace {

// A plain box with the application title, and the desktop's browser.
class DialogCompanionHost : public CompanionHost {
public:
    explicit DialogCompanionHost(QWidget* owner) : owner_(owner) {}
    void showMessage(const QString& text) override {
        Dialogs().message(owner_, MsgIcon::None, QApplication::applicationDisplayName(), text);
    }
    void openPage(const QUrl& page) override { Dialogs().openUrl(page); }

private:
    QWidget* owner_;
};

}  // namespace

void FillToolsMenu(QMenu& menu, QWidget* owner) {
    for (const Companion& companion : Companions) {
        QAction* entry = menu.addAction(QString::fromLatin1(companion.caption));
        entry->setObjectName(QStringLiteral("tools ") + QString::fromLatin1(companion.program));
        QObject::connect(entry, &QAction::triggered, owner, [&companion, owner] {
            DialogCompanionHost host(owner);
            LaunchCompanion(QString::fromLatin1(companion.settingsKey), QString::fromLatin1(companion.program), QString(),
                            CompanionPage(companion), host);
        });
    }
}

}  // namespace quavrel
