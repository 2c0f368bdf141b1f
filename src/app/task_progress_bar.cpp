// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/task_progress_bar.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace quavrel {

namespace {
const char* const LauncherPath = "/com/canonical/unity/launcherentry/quavrel";
const char* const LauncherInterface = "com.canonical.Unity.LauncherEntry";
}  // namespace

TWin7TaskProgressBar::TWin7TaskProgressBar(const QString& desktopId) {
    if (!desktopId.isEmpty() && QDBusConnection::sessionBus().isConnected()) {
        const QString appUri = QStringLiteral("application://") + desktopId;
        publisher_ = [appUri](unsigned char state, int position, int maximum) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QString::fromLatin1(LauncherPath), QString::fromLatin1(LauncherInterface), QStringLiteral("Update"));
            QVariantMap properties;
            properties.insert(QStringLiteral("progress-visible"), state != StateNone);
            properties.insert(QStringLiteral("progress"), maximum > 0 ? double(position) / maximum : 0.0);
            properties.insert(QStringLiteral("urgent"), state == StateError);
            signal << appUri << properties;
            QDBusConnection::sessionBus().send(signal);
        };
    }
    init();
}

TWin7TaskProgressBar::TWin7TaskProgressBar(Publisher publisher) : publisher_(std::move(publisher)) { init(); }

void TWin7TaskProgressBar::init() {
    connected_ = static_cast<bool>(publisher_);
    maximum_ = 100;
    position_ = 10;
    state_ = StateNormal;
    SetState(StateNormal);
    SetVisible(visible_);
}

TWin7TaskProgressBar::~TWin7TaskProgressBar() {
    if (connected_) publisher_(StateNone, position_, maximum_);
}

void TWin7TaskProgressBar::SetPosition(int value) {
    if (!connected_) return;
    position_ = value;
    if (!indeterminate_) publish();
}

void TWin7TaskProgressBar::SetState(unsigned char index) {
    state_ = index;
    if (connected_) publish();
}

void TWin7TaskProgressBar::SetVisible(bool value) {
    if (!value) {
        SetState(StateNone);
    } else if (state_ != StateNormal) {
        SetState(StateNormal);
    }
    visible_ = value;
}

void TWin7TaskProgressBar::publish() const { publisher_(state_, position_, maximum_); }

}  // namespace quavrel
