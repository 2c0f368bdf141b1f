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

TWin7TaskProgressBar::TWin7TaskProgressBar(Publisher publisher, int minIntervalMs)
    : publisher_(std::move(publisher)), minIntervalMs_(minIntervalMs) {
    init();
}

void TWin7TaskProgressBar::init() {
    pending_.setSingleShot(true);
    QObject::connect(&pending_, &QTimer::timeout, [this] { send(); });
    connected_ = static_cast<bool>(publisher_);
    maximum_ = 100;
    position_ = 10;
    state_ = StateNormal;
    SetState(StateNormal);
    SetVisible(visible_);
}

TWin7TaskProgressBar::~TWin7TaskProgressBar() {
    pending_.stop();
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

void TWin7TaskProgressBar::publish() {
    if (sent_ && state_ == sentState_ && position_ == sentPosition_) {
        pending_.stop();  // back where the desktop has it
        return;
    }
    // A new state (shown, hidden) goes at once; so does a position after a quiet while.
    const bool stateChanged = !sent_ || state_ != sentState_;
    const qint64 since = sinceSent_.isValid() ? sinceSent_.elapsed() : minIntervalMs_;
    if (stateChanged || since >= minIntervalMs_) {
        send();
        return;
    }
    if (!pending_.isActive()) pending_.start(static_cast<int>(minIntervalMs_ - since));
}

void TWin7TaskProgressBar::send() {
    pending_.stop();
    if (sent_ && state_ == sentState_ && position_ == sentPosition_) return;
    publisher_(state_, position_, maximum_);
    sent_ = true;
    sentState_ = state_;
    sentPosition_ = position_;
    sinceSent_.start();
}

}  // namespace quavrel
